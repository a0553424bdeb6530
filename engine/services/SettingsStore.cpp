#include "engine/services/SettingsStore.h"

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/services/FileSystem.h"
#include "engine/services/Log.h"

namespace engine {

SettingsStore& SettingsStore::Instance()
{
    static SettingsStore store;
    return store;
}

void SettingsStore::Open(const std::string& storePath)
{
    // Deferred changes belong to the store in use: write them before leaving it.
    if (opened && unsaved) {
        Save();
    }
    unsaved = false;
    path = storePath;
    opened = true;
    Load();
}

const std::string& SettingsStore::Path()
{
    EnsureOpen();
    return path;
}

void SettingsStore::EnsureOpen()
{
    if (!opened) {
        Open(FileSystem::Combine(FileSystem::PersistentDataPath(), "settings.json"));
    }
}

void SettingsStore::Load()
{
    values.clear();
    if (!FileSystem::Exists(path)) {
        return;
    }
    const auto text = FileSystem::ReadAllText(path);
    bool whole = text.has_value();
    if (whole) {
        const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
        whole = document.is_object();
        if (whole) {
            for (const auto& [key, value] : document.items()) {
                if (value.is_number_integer()) {
                    values[key] = value.get<int32_t>();
                }
            }
        }
    }
    if (!whole) {
        const std::string aside =
            path + ".corrupt-" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
        std::rename(path.c_str(), aside.c_str());
        Log::Warning("settings store " + path + " is unreadable; kept aside as " + aside + ", starting empty");
    }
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
    if (deferredWrites) {
        unsaved = true;
        return true;
    }
    return Save();
}

void SettingsStore::DeleteKey(const std::string& key)
{
    EnsureOpen();
    if (values.erase(key) > 0) {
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
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        document[key] = value;
    }
    if (!FileSystem::WriteAllText(path, document.dump(2) + "\n")) {
        Log::Error("settings store " + path + " could not be written");
        return false;
    }
    unsaved = false;
    return true;
}

}  // namespace engine
