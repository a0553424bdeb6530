#include "engine/services/SettingsStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/services/FileSystem.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

// The longest piece of a member's value quoted in a warning.
constexpr size_t kQuotedValueLength = 40;

// `text` as a JSON string, escapes and all, so any key fits on one log line.
std::string Quoted(const std::string& text)
{
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A member's value as the warning quotes it (cut short when long).
std::string ValueText(const nlohmann::json& value)
{
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > kQuotedValueLength) {
        text = text.substr(0, kQuotedValueLength) + "...";
    }
    return text;
}

}  // namespace

SettingsStore& SettingsStore::Instance()
{
    static SettingsStore store;
    return store;
}

SettingsStore::Content SettingsStore::Parse(std::string_view text)
{
    Content content;
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object()) {
        content.whole = false;
        return content;
    }
    for (const auto& [key, value] : document.items()) {
        if (!value.is_number_integer()) {
            content.kept[key] = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            content.problems.push_back("member " + Quoted(key) + " is " + ValueText(value) +
                                       ", not an integer; read as absent and kept until it is set");
            continue;
        }
        constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
        constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
        int64_t number = 0;
        if (value.is_number_unsigned()) {
            number =
                value.get<uint64_t>() > static_cast<uint64_t>(kHighest) ? kHighest + 1 : value.get<int64_t>();
        } else {
            number = value.get<int64_t>();
        }
        const int64_t clamped = std::clamp(number, kLowest, kHighest);
        if (clamped != number) {
            content.problems.push_back("member " + Quoted(key) + " is " + ValueText(value) +
                                       ", past 32 bits; read as " + std::to_string(clamped) +
                                       " and written so at the next write");
        }
        content.values[key] = static_cast<int32_t>(clamped);
    }
    return content;
}

std::string SettingsStore::Serialize(const std::map<std::string, int32_t>& values,
                                     const std::map<std::string, std::string>& kept)
{
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, member] : kept) {
        document[key] = nlohmann::json::parse(member, nullptr, false);
    }
    for (const auto& [key, value] : values) {
        document[key] = value;
    }
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<std::string> SettingsStore::Open(const std::string& storePath)
{
    // Deferred changes belong to the store in use: write them before leaving it.
    if (opened && unsaved) {
        Save();
    }
    unsaved = false;
    path = storePath;
    opened = true;
    return Load();
}

const std::string& SettingsStore::Path()
{
    EnsureOpen();
    return path;
}

void SettingsStore::EnsureOpen()
{
    if (!opened) {
        if (const std::optional<std::string> failure =
                Open(FileSystem::Combine(FileSystem::PersistentDataPath(), "settings.json"))) {
            Log::Error(*failure);
        }
    }
}

std::optional<std::string> SettingsStore::Load()
{
    values.clear();
    kept.clear();
    unreadable.reset();
    FileSystem::RemoveStaleTemporaries(path);
    if (!FileSystem::Exists(path)) {
        return std::nullopt;
    }
    std::string failure;
    const std::optional<std::string> text = FileSystem::ReadAllText(path, failure);
    if (!text) {
        // Not corruption: the file may be perfectly good, so it is neither moved nor replaced.
        unreadable = "settings store " + path + " cannot be read: " + failure;
        return unreadable;
    }
    Content content = Parse(*text);
    if (!content.whole) {
        const std::string file = FileSystem::WriteTarget(path);
        const std::string aside =
            file + ".corrupt-" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
        std::rename(file.c_str(), aside.c_str());
        Log::Warning("settings store " + path + " is unreadable; kept aside as " + aside +
                     ", starting empty");
        return std::nullopt;
    }
    for (const std::string& problem : content.problems) {
        Log::Warning("settings store " + path + ": " + problem);
    }
    values = std::move(content.values);
    kept = std::move(content.kept);
    return std::nullopt;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue)
{
    EnsureOpen();
    const auto found = values.find(key);
    return found == values.end() ? defaultValue : found->second;
}

bool SettingsStore::HasKey(const std::string& key)
{
    EnsureOpen();
    return values.count(key) > 0;
}

bool SettingsStore::SetInt(const std::string& key, int value)
{
    EnsureOpen();
    values[key] = value;
    kept.erase(key);
    if (deferredWrites) {
        unsaved = true;
        return true;
    }
    return Save();
}

void SettingsStore::DeleteKey(const std::string& key)
{
    EnsureOpen();
    const bool removed = (values.erase(key) + kept.erase(key)) > 0;
    if (removed) {
        if (deferredWrites) {
            unsaved = true;
        } else {
            Save();
        }
    }
}

void SettingsStore::SetDeferredWrites(bool deferred)
{
    deferredWrites = deferred;
    if (!deferred && unsaved) {
        Save();
    }
}

bool SettingsStore::Save()
{
    EnsureOpen();
    if (unreadable) {
        Log::Error("settings store " + path +
                   " not written: it could not be read when opened, so its content is kept");
        return false;
    }
    if (!FileSystem::WriteAllText(path, Serialize(values, kept))) {
        Log::Error("settings store " + path + " could not be written");
        return false;
    }
    unsaved = false;
    return true;
}

}  // namespace engine
