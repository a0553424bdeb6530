#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/CompositeFormat.h"

namespace engine {
class Random;
}

// The game's table of texts: every user-visible text that is not event data, looked up by
// key, plus numbered constant groups (lists of texts that event texts draw random values from)
// and the names of those groups. Filled from key/value text files ("key:value" lines); each
// load adds to and overwrites what is there, nothing is removed by loading.
//
// Constant group keys: "VAL_<group>_<index>" is value number <index> of group <group> (a value
// whose index skips past the group's current length is dropped), "VAL_<group>" is the group's
// name. Every key, constant or not, is also an ordinary key. Main thread only.
class StringConfig {
public:
    // Texts by key, hashed so that a lookup by string_view allocates nothing.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using TextMap = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

    // ---- The table (read-only views).
    // Every key and its value.
    static const TextMap& strDic;
    // Constant group id to its values, in index order.
    static const std::unordered_map<int32_t, std::vector<std::string>>& consGroupValuesDic;
    // Constant group id to the group's name.
    static const std::unordered_map<int32_t, std::string>& constantName;

    // ---- Loading.
    // Loads the packaged text "configs/textConfig-ios" on iOS, "configs/textConfig" elsewhere;
    // nothing happens when the resource is missing.
    static void LoadFromResources();
    // Adds the entries of a text in the key/value format; absent or blank content changes
    // nothing. Lines end with CR LF, LF or CR; each is split at its first colon, key and value
    // kept exactly as written; a line without a colon is skipped.
    static void LoadFromFile(const std::optional<std::string>& content);
    // Empties the whole table (tests and tools that load one source alone).
    static void Clear();

    // ---- Lookups.
    // The value of `key`, or absent.
    static std::optional<std::string> GetValue(std::string_view key);
    // The value of the key `type` + "_" + `id`, or `type` + "->" + `id` when there is none.
    static std::string GetValue(std::string_view type, int32_t id);

    // The value of `key` filled as a composite format text ({0}, {1}, ...). A missing key
    // gives the key itself.
    template <typename... Args>
    static std::string GetFormatValue(std::string_view key, const Args&... args)
    {
        const std::string* format = Lookup(key);
        return format ? kiln::CoreModule::CompositeFormat::Format(*format, args...) : std::string(key);
    }
    // The same with an argument list.
    static std::string GetFormatValue(std::string_view key, const std::vector<std::string>& args);

    // GetValue(type, id) filled as a composite format text.
    template <typename... Args>
    static std::string GetFormatValueById(std::string_view type, int32_t id, const Args&... args)
    {
        return kiln::CoreModule::CompositeFormat::Format(GetValue(type, id), args...);
    }
    // The same with an argument list.
    static std::string GetFormatValueById(std::string_view type, int32_t id,
                                          const std::vector<std::string>& args);

    // ---- Constant groups.
    // One value of the group drawn uniformly; the empty text for a missing or empty group.
    static std::string RandomConstantValue(int32_t constantId);
    // `randomNum` distinct positions of the group, kept in group order, as a list text; "[]"
    // for 0 or a missing group; the whole group when `randomNum` is negative or not smaller
    // than the group.
    static std::string RandomConstantValueList(int32_t constantId, int32_t randomNum);
    // The name of the group, or the empty text.
    static std::string GetConstantName(int32_t constantId);

    // ---- List texts.
    // "[" + the items joined by "," + "]", items as they are; an empty list gives "[]".
    static std::string ListToStr(const std::vector<std::string>& lst);
    // The same; an absent list gives the empty text.
    static std::string ListToStr(const std::optional<std::vector<std::string>>& lst);

private:
    // The stored value of `key`, or null.
    static const std::string* Lookup(std::string_view key);
    // Stores one entry and applies the constant group rule.
    static void SetValue(std::string key, std::string val);
    static void TryAddConsGroupValue(std::string_view key, const std::string& val);
    static engine::Random& Generator();

    // ---- Storage behind the read-only views.
    static TextMap mStrDic;
    static std::unordered_map<int32_t, std::vector<std::string>> mConsGroupValuesDic;
    static std::unordered_map<int32_t, std::string> mConstantName;
};
