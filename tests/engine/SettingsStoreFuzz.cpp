// libFuzzer target for the settings store's reading of its file: any bytes as a store file.
// What is read is written back whole: reading the written text again gives the same integers
// and the same kept members, with no integer left to mend.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/services/SettingsStore.h"

using engine::SettingsStore;

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SettingsStore::Content first =
        SettingsStore::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!first.whole) {
        Check(first.values.empty() && first.kept.empty());
        return 0;
    }
    const SettingsStore::Content second =
        SettingsStore::Parse(SettingsStore::Serialize(first.values, first.kept));
    Check(second.whole);
    Check(second.values == first.values);
    Check(second.kept == first.kept);
    // Only the kept members are reported again; every integer now fits.
    Check(second.problems.size() == second.kept.size());
    for (const auto& [key, member] : first.kept) {
        Check(first.values.count(key) == 0);
    }
    return 0;
}
