#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "core/MemoryStream.h"

// Frames and unframes one compressed entry of a configuration package. A data area is
// 5 bytes of LZMA properties ((pb * 5 + lp) * 9 + lc, then the dictionary size as unsigned
// 32-bit little-endian), the uncompressed size U as signed 32-bit little-endian, and then the
// raw LZMA stream. The reader accepts streams from any LZMA SDK-compatible encoder, with or
// without an end marker after the U bytes, whatever dictionary size the properties name
// (liblzma decodes the stream; it takes lc + lp up to 4, which covers every usual setting).
// Damaged data areas throw std::runtime_error; nothing is ever read outside the input.
class LZMAHelper {
public:
    // Called as the decoder goes on, with the compressed bytes consumed and the bytes produced.
    using ProgressChanged = std::function<void(std::int64_t inSize, std::int64_t outSize)>;

    // Size of the framing in front of the LZMA stream: properties and uncompressed size.
    static constexpr std::int64_t kHeaderSize = 9;
    // The properties byte and dictionary size written by Compress, and the dictionary the
    // encoder really uses.
    static constexpr std::uint8_t kPropertiesByte = 93;
    static constexpr std::uint32_t kWrittenDictionarySize = 4194304;
    static constexpr std::uint32_t kEncoderDictionarySize = 1048576;
    // The largest uncompressed size a data area may declare (64 MiB; the game's largest file is
    // a few hundred KiB). A larger U, or one that the area's compressed bytes cannot expand to,
    // is refused before anything is decoded, so a damaged or hostile size costs no memory.
    static constexpr std::int32_t kMaxUncompressedSize = 64 * 1024 * 1024;

    // Decodes the data area of `inputSize` bytes at the start of `input` and writes the
    // decompressed bytes to `output` at its position; returns U. Throws std::invalid_argument when
    // `inputSize` is negative or larger than `input`, std::runtime_error when the area is damaged (too short,
    // negative U, U over kMaxUncompressedSize or more than the area can expand to, bad properties, corrupt or
    // truncated stream).
    static std::int32_t Decompress(std::span<const std::uint8_t> input, std::int64_t inputSize,
                                   kiln::CoreModule::MemoryStream& output,
                                   const ProgressChanged& progressChanged = {});

    // Writes one data area holding the first `inputSize` bytes of `input` to `output`:
    // properties 93 / 4 MiB, the size, and the stream encoded with a 1 MiB dictionary and no
    // end marker. Throws std::invalid_argument when `inputSize` is negative, larger than
    // `input` or over kMaxUncompressedSize.
    static void Compress(std::span<const std::uint8_t> input, std::int64_t inputSize,
                         kiln::CoreModule::MemoryStream& output);

    // The uncompressed size U stored in the framing of the data area at the start of `area`.
    // Throws std::runtime_error when `area` is shorter than the framing.
    static std::int32_t ReadUncompressedSize(std::span<const std::uint8_t> area);
};
