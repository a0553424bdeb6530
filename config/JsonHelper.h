#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// The JSON reader of the configuration: turns a text into a record by filling its fields by
// member name. A field whose member is missing (or null) keeps its value, members the record
// does not have are ignored. A text that is not JSON, or a member of the wrong kind (a text
// where a number belongs, a number outside the field's range), throws std::runtime_error.
class JsonHelper {
public:
    // A new record of type T filled from `jsonText` (T provides from_json).
    template <typename T>
    static T Parse(std::string_view jsonText)
    {
        T record{};
        Overwrite(jsonText, record);
        return record;
    }

    // Overwrites the members of `record` that `jsonText` names.
    template <typename T>
    static void Overwrite(std::string_view jsonText, T& record)
    {
        const nlohmann::json object = ParseObject(jsonText);
        from_json(object, record);
    }

    // The text parsed as one JSON object.
    static nlohmann::json ParseObject(std::string_view jsonText);

    // ---- Reading one member into a field (left as it is when the member is missing or null).
    static void ReadMember(const nlohmann::json& object, const char* name, int32_t& field);
    static void ReadMember(const nlohmann::json& object, const char* name, float& field);
    static void ReadMember(const nlohmann::json& object, const char* name, std::optional<std::string>& field);
    static void ReadMember(const nlohmann::json& object, const char* name,
                           std::optional<std::vector<int32_t>>& field);

private:
    // The member `name` of `object`, or null when it is missing or null.
    static const nlohmann::json* Member(const nlohmann::json& object, const char* name);
    static int32_t ToInt32(const nlohmann::json& value, const char* name);
    [[noreturn]] static void WrongKind(const char* name, const char* expected);
};
