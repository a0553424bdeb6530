// libFuzzer harness: any bytes as a text table must load without crashing; every stored key is
// one line's text before its first colon, every key reads back its value, and the constant
// group draws work on whatever groups were built.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/StringConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StringConfig::Clear();
    StringConfig::LoadFromFile(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, value] : StringConfig::strDic) {
        if (key.find_first_of("\r\n:") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos) {
            std::abort();
        }
        if (StringConfig::GetValue(key) != value) {
            std::abort();
        }
    }
    for (const auto& [group, values] : StringConfig::consGroupValuesDic) {
        if (values.empty() && !StringConfig::RandomConstantValue(group).empty()) {
            std::abort();
        }
        StringConfig::RandomConstantValueList(group, static_cast<int32_t>(values.size() / 2));
        StringConfig::GetConstantName(group);
    }
    return 0;
}
