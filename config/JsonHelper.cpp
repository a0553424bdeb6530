/*
 * Checks JSON text and copies single members into typed fields. ParseObject supplies the object, a
 * record's from_json then calls a ReadMember overload per field, and these look the value up
 * through Member before converting it. A field is assigned only once its own value has passed, but
 * fields read earlier keep their new values when a later one throws.
 */
#include "config/JsonHelper.h"

#include <cmath>
#include <limits>
#include <stdexcept>

nlohmann::json JsonHelper::ParseObject(std::string_view jsonText)
{
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::exception& error) {
        // Translates the library's exception type, so callers need to handle only
        // std::runtime_error.
        throw std::runtime_error(std::string("invalid JSON: ") + error.what());
    }
    // Texts such as "[1]" or "5" are valid JSON but have no named members.
    if (!value.is_object()) {
        throw std::runtime_error("invalid JSON: the text is not a JSON object");
    }
    return value;
}

void JsonHelper::ReadMember(const nlohmann::json& object, const char* name, int32_t& field)
{
    if (const nlohmann::json* value = Member(object, name)) {
        field = ToInt32(*value, name);
    }
}

void JsonHelper::ReadMember(const nlohmann::json& object, const char* name, float& field)
{
    if (const nlohmann::json* value = Member(object, name)) {
        if (!value->is_number()) {
            WrongKind(name, "a number");
        }
        const double number = value->get<double>();
        // Written as a negated comparison so that NaN fails too. A value like 1e39 is refused here
        // because converting it to float would be undefined.
        if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<float>::max()))) {
            WrongKind(name, "a 32-bit float");
        }
        field = static_cast<float>(number);
    }
}

void JsonHelper::ReadMember(const nlohmann::json& object, const char* name, std::optional<std::string>& field)
{
    if (const nlohmann::json* value = Member(object, name)) {
        if (!value->is_string()) {
            WrongKind(name, "a text");
        }
        field = value->get<std::string>();
    }
}

void JsonHelper::ReadMember(const nlohmann::json& object, const char* name,
                            std::optional<std::vector<int32_t>>& field)
{
    if (const nlohmann::json* value = Member(object, name)) {
        if (!value->is_array()) {
            WrongKind(name, "a list of integers");
        }
        // The list is built aside: if the third item is bad, the throw leaves the field's old list
        // whole.
        std::vector<int32_t> list;
        list.reserve(value->size());
        for (const nlohmann::json& item : *value) {
            list.push_back(ToInt32(item, name));
        }
        field = std::move(list);
    }
}

const nlohmann::json* JsonHelper::Member(const nlohmann::json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    // Points into the object, so it is valid only while that object lives unchanged.
    return &*found;
}

int32_t JsonHelper::ToInt32(const nlohmann::json& value, const char* name)
{
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // Unsigned comes first because is_number_integer is also true for unsigned values, and a huge
    // one read as int64_t would turn negative. 3000000000 exceeds kMax and falls through to the
    // error.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(kMax)) {
            return static_cast<int32_t>(number);
        }
    } else if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        if (number >= kMin && number <= kMax) {
            return static_cast<int32_t>(number);
        }
    } else if (value.is_number_float()) {
        // A whole number written with a fraction part ("7.0") is still that integer.
        const double number = value.get<double>();
        // 2.5 fails the trunc test and 3e9 the range test, which must precede the cast.
        if (std::trunc(number) == number && number >= static_cast<double>(kMin) &&
            number <= static_cast<double>(kMax)) {
            return static_cast<int32_t>(number);
        }
    }
    WrongKind(name, "a 32-bit integer");
}

void JsonHelper::WrongKind(const char* name, const char* expected)
{
    throw std::runtime_error(std::string("invalid JSON: member \"") + name + "\" is not " + expected);
}
