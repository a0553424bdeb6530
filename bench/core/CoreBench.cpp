// Speed of the core module's hot paths: masking with a realistic word list, loading the
// list, reading a package-like header, and the pools.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/BufferExtension.h"
#include "core/ByteBuffer.h"
#include "core/MemoryStreamCache.h"
#include "core/Utf16.h"
#include "core/WordFilter.h"

using namespace kiln::CoreModule;

namespace {

// A word list of `count` two- to four-character CJK words, one a line.
std::string WordList(int count)
{
    // Word lengths cycle through 2, 3 and 4. The start repeats every 2000 words but with another
    // length, so words 0, 4000 and 2000 are prefixes of one another with 2, 3 and 4 characters,
    // and 5000 words are still all different.
    std::u16string list;
    for (int i = 0; i < count; ++i) {
        const int length = 2 + i % 3;
        for (int k = 0; k < length; ++k) {
            // The remainder keeps each character in 0x4E00 to 0x55CF, one UTF-16 unit each: word 1
            // at k = 1 gives 0x4E00 + 138.
            list += static_cast<char16_t>(0x4E00 + (i * 7 + k * 131) % 2000);
        }
        list += u"\r\n";
    }
    return Utf16::ToUtf8(list);
}

// A text of `units` CJK and Latin characters.
std::u16string Content(int units)
{
    std::u16string text;
    for (int i = 0; i < units; ++i) {
        // An 'a' at every fifth place leaves CJK runs of 4. Neighbours in a run are 13 apart and
        // those in a listed word 131, so no listed word occurs whole and the scan dominates.
        text += i % 5 == 0 ? u'a' : static_cast<char16_t>(0x4E00 + (i * 13) % 2000);
    }
    return text;
}

void BM_WordFilterMask(benchmark::State& state)
{
    WordFilter filter;
    filter.AddWords(WordList(static_cast<int>(state.range(0))));
    const std::u16string text = Content(10000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(filter.FilterToUnicode(std::u16string_view(text), u'*'));
    }
    // Items are characters, so the rates for 100 and 5000 words compare directly.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_WordFilterMask)->Arg(100)->Arg(5000);

void BM_WordFilterLoadList(benchmark::State& state)
{
    const std::string list = WordList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new filter each time, so that no iteration adds words to a filter that already has
        // them; making and destroying it is part of the time.
        WordFilter filter;
        filter.AddWords(list);
        benchmark::DoNotOptimize(filter);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WordFilterLoadList)->Arg(5000);

void BM_ByteBufferReadHeader(benchmark::State& state)
{
    // 100 entries of a name and a size, as in a package header.
    ByteBuffer writer(4096);
    for (int i = 0; i < 100; ++i) {
        const std::string name = "EventTmpl" + std::to_string(i) + ".json";
        // Length, name, then size: the loop below must read in this order. The whole header is 10
        // * 21 + 90 * 22 = 2190 bytes.
        writer.WriteInt16(static_cast<std::int16_t>(name.size()));
        writer.Write(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
        writer.WriteInt32(i * 1000);
    }
    const ByteSegment written = writer.GetReadableBuff();
    const std::vector<std::uint8_t> bytes(written.Bytes().begin(), written.Bytes().end());
    for (auto _ : state) {
        // Reading moves the reader's position, so each iteration starts with a new one.
        ByteBuffer reader(bytes, 0, static_cast<std::int32_t>(bytes.size()));
        for (int i = 0; i < 100; ++i) {
            benchmark::DoNotOptimize(BufferExtension::ReadUTF8(reader));
            benchmark::DoNotOptimize(reader.ReadInt32());
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ByteBufferReadHeader);

void BM_MemoryStreamCacheCycle(benchmark::State& state)
{
    const std::vector<std::uint8_t> chunk(4096, 1);
    for (auto _ : state) {
        auto stream = MemoryStreamCache::Get();
        stream->Write(chunk);
        // The stream is moved back, so it must not be used after this line.
        MemoryStreamCache::Release(std::move(stream));
    }
}
BENCHMARK(BM_MemoryStreamCacheCycle);

}  // namespace
