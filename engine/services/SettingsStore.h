#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The persistent integer settings store: text keys to 32-bit integers, kept in one JSON file
// ("settings.json" in the persistent data folder unless opened elsewhere). Every change is
// written at once by writing a new file and renaming it over the old one (through a symbolic
// link, if the path is one), so a crash leaves either the old or the new content; temporary
// files that a killed process left behind are removed when the store is opened.
//
// What the store does with a file it cannot take as it is:
// - not valid JSON, or not an object: reported once in the warning log, kept aside under a
//   ".corrupt" name, and the store starts empty;
// - cannot be read (a folder, no permission, ...): an error, not corruption; the file is left
//   untouched, the store starts empty and refuses every write, so the file's content is kept;
// - a member that is not an integer (a text, a fraction, a list, ...): reported once, read as
//   absent, and kept as it stands in the file until that key is set or deleted;
// - an integer past 32 bits: reported once, read as the nearest 32-bit value, and written so
//   at the next write.
// Members of other keys are kept: a write changes only the keys set or deleted.
class SettingsStore {
public:
    static SettingsStore& Instance();

    // What a store file's text holds, as the store reads it.
    struct Content {
        // The 32-bit integer members (past 32 bits: clamped).
        std::map<std::string, int32_t> values;
        // The members that are not integers, as JSON texts, kept for the next write.
        std::map<std::string, std::string> kept;
        // One line per member that was not taken as it stands.
        std::vector<std::string> problems;
        // False when the text is not a JSON object (nothing is taken then).
        bool whole = true;
    };
    // Reads a store file's text.
    static Content Parse(std::string_view text);
    // The file text that holds `values` and the `kept` members.
    static std::string Serialize(const std::map<std::string, int32_t>& values,
                                 const std::map<std::string, std::string>& kept);

    // Uses the store file at `path` from now on, reading what it holds (deferred changes to the
    // previous file are written first). Absent when the file was read or did not exist yet;
    // otherwise the one line saying why it cannot be used, and the store then refuses writes.
    // (Opened lazily, the store writes that line to the error log.)
    std::optional<std::string> Open(const std::string& path);
    // The store file in use (opened lazily at the default place on first access).
    const std::string& Path();

    int GetInt(const std::string& key, int defaultValue = 0);
    bool HasKey(const std::string& key);
    // Stores the value and writes the file (unless writes are deferred). False when the file
    // could not be written.
    bool SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    // Writes the current content to the file. False, with one error-log line, when it cannot be
    // written or when the file could not be read at opening.
    bool Save();
    // While deferred, changes stay in memory until Save (tools that change the store many
    // thousand times a second, such as the life simulator). Ending the deferral saves pending
    // changes.
    void SetDeferredWrites(bool deferred);

private:
    SettingsStore() = default;
    void EnsureOpen();
    // Reads the file; the reason when it cannot be used.
    std::optional<std::string> Load();

    std::string path;
    std::map<std::string, int32_t> values;
    std::map<std::string, std::string> kept;
    // Why the file could not be read at opening; writes are refused while it is set.
    std::optional<std::string> unreadable;
    bool opened = false;
    bool deferredWrites = false;
    bool unsaved = false;
};

}  // namespace engine
