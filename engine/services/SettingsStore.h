#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace engine {

// The persistent integer settings store: text keys to 32-bit integers, kept in one JSON file
// ("settings.json" in the persistent data folder unless opened elsewhere). Every change is
// written at once by writing a new file and renaming it over the old one, so a crash leaves
// either the old or the new content. A corrupt file is reported once in the warning log, kept
// aside under a ".corrupt" name and the store starts empty.
class SettingsStore {
public:
    static SettingsStore& Instance();

    // Uses the store file at `path` from now on, reading what it holds (deferred changes to the
    // previous file are written first).
    void Open(const std::string& path);
    // The store file in use (opened lazily at the default place on first access).
    const std::string& Path();

    int GetInt(const std::string& key, int defaultValue = 0);
    bool HasKey(const std::string& key);
    // Stores the value and writes the file (unless writes are deferred). False when the file
    // could not be written.
    bool SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    // Writes the current content to the file.
    bool Save();
    // While deferred, changes stay in memory until Save (tools that change the store many
    // thousand times a second, such as the life simulator). Ending the deferral saves pending
    // changes.
    void SetDeferredWrites(bool deferred);

private:
    SettingsStore() = default;
    void EnsureOpen();
    void Load();

    std::string path;
    std::map<std::string, int32_t> values;
    bool opened = false;
    bool deferredWrites = false;
    bool unsaved = false;
};

}  // namespace engine
