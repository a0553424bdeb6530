#include "config/LZMAHelper.h"

#include <lzma.h>

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// ---- Framing fields.

constexpr std::uint32_t kMaxPropertiesByte = (4 * 5 + 4) * 9 + 8;  // pb 4, lp 4, lc 8
constexpr std::uint32_t kMinDictionarySize = 4096;                 // liblzma's smallest
constexpr std::size_t kChunkSize = 64 * 1024;
// The most bytes one compressed byte can expand to, with a margin of two: the range decoder
// makes at most about 364 binary decisions per input byte (no probability passes 2017/2048),
// and no decision yields more than about 20 bytes (a 273-byte repeated match costs 14).
constexpr std::uint64_t kMaxExpansion = 16384;

std::uint32_t ReadUInt32LE(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void WriteUInt32LE(kiln::CoreModule::MemoryStream& output, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        output.WriteByte(static_cast<std::uint8_t>(value >> shift));
    }
}

// ---- liblzma plumbing.

// Ends a liblzma stream when it goes out of scope.
struct StreamGuard {
    lzma_stream stream = LZMA_STREAM_INIT;
    ~StreamGuard() { lzma_end(&stream); }
};

[[noreturn]] void ThrowCodecError(lzma_ret result, const char* what)
{
    switch (result) {
        case LZMA_MEM_ERROR:
            throw std::bad_alloc();
        case LZMA_OPTIONS_ERROR:
            throw std::runtime_error(std::string(what) + ": unsupported LZMA properties");
        case LZMA_DATA_ERROR:
            throw std::runtime_error(std::string(what) + ": corrupt LZMA data");
        case LZMA_BUF_ERROR:
            throw std::runtime_error(std::string(what) + ": LZMA data ends too early");
        default:
            throw std::runtime_error(std::string(what) + ": LZMA error " +
                                     std::to_string(static_cast<int>(result)));
    }
}

// Runs `stream` with LZMA_FINISH to the end, writing what it produces to `output`.
// Returns the result that ended the run (LZMA_STREAM_END on success).
lzma_ret RunToEnd(lzma_stream& stream, kiln::CoreModule::MemoryStream& output,
                  const LZMAHelper::ProgressChanged& progressChanged)
{
    std::array<std::uint8_t, kChunkSize> chunk;
    while (true) {
        stream.next_out = chunk.data();
        stream.avail_out = chunk.size();
        const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
        output.Write(std::span<const std::uint8_t>(chunk.data(), chunk.size() - stream.avail_out));
        if (progressChanged) {
            progressChanged(static_cast<std::int64_t>(stream.total_in),
                            static_cast<std::int64_t>(stream.total_out));
        }
        if (result != LZMA_OK) {
            return result;
        }
    }
}

}  // namespace

std::int32_t LZMAHelper::ReadUncompressedSize(std::span<const std::uint8_t> area)
{
    if (static_cast<std::int64_t>(area.size()) < kHeaderSize) {
        throw std::runtime_error("data area of " + std::to_string(area.size()) +
                                 " bytes is shorter than its 9-byte LZMA header");
    }
    return static_cast<std::int32_t>(ReadUInt32LE(area.data() + 5));
}

std::int32_t LZMAHelper::Decompress(std::span<const std::uint8_t> input, std::int64_t inputSize,
                                    kiln::CoreModule::MemoryStream& output,
                                    const ProgressChanged& progressChanged)
{
    if (inputSize < 0 || inputSize > static_cast<std::int64_t>(input.size())) {
        throw std::invalid_argument("LZMAHelper::Decompress: inputSize outside the input");
    }
    const std::span<const std::uint8_t> area = input.first(static_cast<std::size_t>(inputSize));
    const std::int32_t size = ReadUncompressedSize(area);
    if (size < 0) {
        throw std::runtime_error("negative uncompressed size " + std::to_string(size));
    }
    if (size == 0) {
        return 0;
    }
    if (size > kMaxUncompressedSize) {
        throw std::runtime_error("declared size of " + std::to_string(size) + " bytes is over the limit of " +
                                 std::to_string(kMaxUncompressedSize) + " bytes");
    }
    const std::uint64_t canHold = static_cast<std::uint64_t>(area.size() - kHeaderSize + 1) * kMaxExpansion;
    if (static_cast<std::uint64_t>(size) > canHold) {
        throw std::runtime_error("declared size of " + std::to_string(size) + " bytes is more than its " +
                                 std::to_string(area.size() - kHeaderSize) + " compressed bytes can hold");
    }
    const std::uint8_t properties = area[0];
    if (properties > kMaxPropertiesByte) {
        throw std::runtime_error("invalid LZMA properties byte " + std::to_string(properties));
    }

    lzma_options_lzma options{};
    options.lc = properties % 9;
    options.lp = (properties / 9) % 5;
    options.pb = properties / 45;
    // A match never reaches back further than the bytes produced so far, and no stream makes
    // more than U bytes or kMaxExpansion bytes per compressed byte; a dictionary beyond that
    // is never used, so it is capped (liblzma allocates all of it up front). This keeps a huge
    // declared dictionary or size from costing memory.
    const std::uint64_t reachable =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(size),
                                static_cast<std::uint64_t>(area.size() - kHeaderSize + 1) * kMaxExpansion);
    options.dict_size = static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(ReadUInt32LE(area.data() + 1), kMinDictionarySize,
                                  std::max<std::uint64_t>(kMinDictionarySize, reachable)));
    options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    options.ext_size_low = static_cast<std::uint32_t>(size);
    options.ext_size_high = 0;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    StreamGuard guard;
    const lzma_ret init = lzma_raw_decoder(&guard.stream, filters);
    if (init != LZMA_OK) {
        ThrowCodecError(init, "cannot start the LZMA decoder");
    }
    guard.stream.next_in = area.data() + kHeaderSize;
    guard.stream.avail_in = area.size() - kHeaderSize;
    const lzma_ret result = RunToEnd(guard.stream, output, progressChanged);
    if (result != LZMA_STREAM_END) {
        ThrowCodecError(result, "cannot decompress the data area");
    }
    if (guard.stream.total_out != static_cast<std::uint64_t>(size)) {
        throw std::runtime_error("LZMA stream ends before " + std::to_string(size) + " bytes");
    }
    return size;
}

void LZMAHelper::Compress(std::span<const std::uint8_t> input, std::int64_t inputSize,
                          kiln::CoreModule::MemoryStream& output)
{
    if (inputSize < 0 || inputSize > static_cast<std::int64_t>(input.size()) ||
        inputSize > kMaxUncompressedSize) {
        throw std::invalid_argument("LZMAHelper::Compress: inputSize outside the input");
    }
    output.WriteByte(kPropertiesByte);
    WriteUInt32LE(output, kWrittenDictionarySize);
    WriteUInt32LE(output, static_cast<std::uint32_t>(inputSize));

    lzma_options_lzma options{};
    lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT);
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    options.dict_size = kEncoderDictionarySize;
    options.ext_flags = 0;  // no end marker: the size field tells the reader where to stop
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    StreamGuard guard;
    const lzma_ret init = lzma_raw_encoder(&guard.stream, filters);
    if (init != LZMA_OK) {
        ThrowCodecError(init, "cannot start the LZMA encoder");
    }
    guard.stream.next_in = input.data();
    guard.stream.avail_in = static_cast<std::size_t>(inputSize);
    const lzma_ret result = RunToEnd(guard.stream, output, {});
    if (result != LZMA_STREAM_END) {
        ThrowCodecError(result, "cannot compress");
    }
}
