// libFuzzer target for the configuration package reader: any bytes are read as a package,
// every entry record is decompressed and every name is looked up. Damaged packages must end
// in std::runtime_error; any other exception, a crash or a sanitizer report is a finding.
// The same bytes are also decoded as one bare LZMA data area.
//
// The test command gives it a few seconds (CTest test fuzz.config_package_fuzz). A longer run,
// from the source root after the fuzz build (scripts/test builds it into build/fuzz):
//
//   cmake --build build/fuzz --target config_package_fuzz
//   mkdir -p /tmp/package-corpus
//   build/fuzz/tests/config/config_package_fuzz -max_total_time=1800 -rss_limit_mb=2048 \
//       -timeout=10 -jobs=4 /tmp/package-corpus tests/config/corpus/config_package
//
// Findings are written as crash-* files to the working directory; reproduce one with
// build/fuzz/tests/config/config_package_fuzz crash-<hash>.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "config/ConfigFileUnpack.h"
#include "config/LZMAHelper.h"
#include "core/MemoryStream.h"

namespace {

void ReadPackage(const std::uint8_t* data, std::size_t size)
{
    try {
        const ConfigFileUnpack unpack(std::vector<std::uint8_t>(data, data + size));
        for (const ConfigFileUnpack::EntryRecord& record : unpack.Records()) {
            try {
                unpack.UncompressedSize(record);
                unpack.GetRecordBytes(record);
            } catch (const std::runtime_error&) {
            }
        }
        for (const std::string& name : unpack.GetFileList()) {
            try {
                unpack.TryGetFileText(name);
            } catch (const std::runtime_error&) {
            }
        }
    } catch (const std::runtime_error&) {
    }
}

void ReadArea(const std::uint8_t* data, std::size_t size)
{
    kiln::CoreModule::MemoryStream output;
    try {
        LZMAHelper::Decompress(std::span<const std::uint8_t>(data, size), static_cast<std::int64_t>(size),
                               output);
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadPackage(data, size);
    ReadArea(data, size);
    return 0;
}
