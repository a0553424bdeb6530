#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The persistent integer settings store: text keys to 32-bit integers, kept in one JSON file
// ("settings.json" in the persistent data folder unless opened elsewhere). Several processes may
// share the file (the game left open beside a simulator run): a write takes a lock on a lock
// file beside the store (".lock"), reads the file as it is now, applies this process's changes
// since its last write and writes the result, so what another process wrote meanwhile is kept.
// The keys hold counts and totals, so a change is merged as a difference: a key this process
// moved from 10 to 11 while another moved it to 110 ends at 111. A key deleted here is deleted.
// The file is written by writing a new file and renaming it over the old one (through a
// symbolic link, if the path is one), so a crash leaves either the old or the new content;
// temporary files that a killed process left behind are removed when the store is opened.
//
// What the store does with a file it cannot take as it is:
// - not valid JSON, or not an object: reported once in the warning log, kept aside under a
//   ".corrupt" name, and the store starts empty;
// - cannot be read (a folder, no permission, ...): an error, not corruption; the file is left
//   untouched, the store starts empty and refuses every write, so the file's content is kept;
// - a member that is not an integer (a text, a fraction, a list, ...): read as absent, and kept
//   as it stands in the file until that key is set or deleted;
// - an integer past 32 bits: read as the nearest 32-bit value, and written so at the next write.
// Such members are reported when the store is opened: the first few one line each, the rest in
// one line that counts them.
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

    // Keeps writes deferred while it lives and saves what it deferred when it ends (unless
    // writes were deferred already): several changes that belong together reach the file in
    // one write.
    class WriteBatch {
    public:
        explicit WriteBatch(SettingsStore& store);
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;

    private:
        SettingsStore& store;
        bool wasDeferred;
    };

    // Uses the store file at `path` from now on, reading what it holds (deferred changes to the
    // previous file are written first). Absent when the file was read or did not exist yet;
    // otherwise the one line saying why it cannot be used, and the store then refuses writes.
    // (Opened lazily, the store writes that line to the error log.)
    std::optional<std::string> Open(const std::string& path);
    // The store file in use (opened lazily at the default place on first access).
    const std::string& Path();

    // The value as this process last read or set it.
    int GetInt(const std::string& key, int defaultValue = 0);
    bool HasKey(const std::string& key);
    // Stores the value and writes the change (unless writes are deferred). False when the file
    // could not be written.
    bool SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    // Writes the changes made since the last write into the file as it is now. False, with one
    // error-log line, when it cannot be written or when the file could not be read at opening.
    bool Save();
    // While deferred, changes stay in memory until Save (tools that change the store many
    // thousand times a second, such as the life simulator). Ending the deferral saves pending
    // changes.
    void SetDeferredWrites(bool deferred);
    // Whether changes wait in memory for the next Save.
    bool HasUnsavedChanges() const { return !changes.empty(); }
    // How many times this process has written a store file.
    int64_t Writes() const { return writes; }

private:
    // A key's change since the last write: removed first (when `erased`), then moved by `delta`
    // when this process holds a value for it.
    struct Change {
        bool erased = false;
        int64_t delta = 0;
    };
    // Which file a read saw: when the file still is that one, what it holds is already known.
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        timespec modified{};
        bool operator==(const FileStamp& other) const;
    };

    SettingsStore() = default;
    void EnsureOpen();
    // Reads the file; the reason when it cannot be used.
    std::optional<std::string> Load();
    // Reads the file as it is now into `content`, reusing what the last read or write saw when
    // the file has not changed since; the reason when it cannot be read. A file that is not a
    // store is kept aside and reported with `instead` (what the store goes on from).
    std::optional<std::string> ReadCurrent(Content& content, std::string_view instead);
    // Applies this process's changes to `content`.
    void ApplyChanges(Content& content) const;
    // Writes `content` to the file, remembering it as what the file now holds.
    bool WriteContent(Content content);
    // Moves a file that is not a store aside; the name it now has.
    std::string KeepAside();
    // The stamp of the file now; absent when there is none.
    std::optional<FileStamp> CurrentStamp() const;

    std::string path;
    // The values as this process last read or set them.
    std::map<std::string, int32_t> values;
    std::map<std::string, Change> changes;
    // What the file held when this process last read or wrote it, and which file that was.
    Content known;
    std::optional<FileStamp> knownStamp;
    // Why the file could not be read at opening; writes are refused while it is set.
    std::optional<std::string> unreadable;
    bool opened = false;
    bool deferredWrites = false;
    int64_t writes = 0;
};

}  // namespace engine
