// libFuzzer target for what the configuration updater does with the bodies a server sends: the
// MD5 text (is it a name a package may be stored under, and what a log line shows of it) and
// the package (the check that decides whether it is stored and loaded, against no MD5, against
// its own MD5 and against another). Nothing may throw out of them, a name that is taken must be
// one the data folder can hold, and a log line must be short printable text; anything else, a
// crash or a sanitizer report is a finding.
//
// The test command gives it a few seconds (CTest test fuzz.config_updater_fuzz); scripts/fuzz-long
// runs it longer. Reproduce a finding with build/fuzz/tests/config/config_updater_fuzz crash-<hash>.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigPackageCheck.h"
#include "config/ConfigUpdater.h"

namespace {

void Require(bool holds)
{
    if (!holds) {
        __builtin_trap();
    }
}

void ReadMD5Text(std::string_view text)
{
    if (ConfigUpdater::IsPlainFileName(text)) {
        // Its temporary file ("<name>.tmp-<pid>") still fits a file name.
        Require(text.size() + 15 <= 255);
        Require(text.find_first_of("/\\") == std::string_view::npos);
        for (const char c : text) {
            Require(static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F);
        }
    }
    const std::string shown = ConfigUpdater::ForLog(text);
    Require(shown.size() <= 4 * ConfigUpdater::kLogPrefixBytes + 32);
    for (const char c : shown) {
        Require(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F);
    }
}

void CheckPackage(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> package(data, data + size);
    const std::string own = ConfigPackageCheck::Md5Hex(package);
    for (const std::string& md5Text : {std::string(), own, std::string("0123456789abcdef0123456789abcdef")}) {
        const std::optional<std::string> problem = ConfigUpdater::CheckPackage(package, md5Text);
        // A package named by another MD5 is never taken.
        Require(problem.has_value() || md5Text != "0123456789abcdef0123456789abcdef" || own == md5Text);
        if (problem) {
            ReadMD5Text(*problem);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadMD5Text(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckPackage(data, size);
    return 0;
}
