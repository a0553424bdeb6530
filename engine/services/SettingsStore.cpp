/*
 * Serves integer settings from memory and merges changes to them into a JSON file that other
 * processes may write as well. Reads come from values, filled at opening; a set or delete also
 * records an entry in changes, and Save replays those entries on the file's present content under
 * a lock and writes the result. known and knownStamp remember the content last seen, so an
 * unchanged file is not parsed again. What another process writes is kept in the file but does not
 * show in values until the store is opened again.
 */
#include "engine/services/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
// Members not taken as they stand that are reported one line each when a store is opened.
constexpr size_t kReportedProblems = 3;

// An exclusive lock on a lock file, held while the object lives (released by the system too
// when the process dies).
class FileLock {
public:
    // O_CLOEXEC keeps the descriptor, and the lock with it, from passing to a program this process
    // executes; O_NOFOLLOW makes the open fail when the lock path is itself a symbolic link.
    explicit FileLock(const std::string& lockPath)
        : fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644))
    {
        while (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
            // A signal that interrupts the wait just repeats the call; another error gives up,
            // which Held then reports.
            if (errno != EINTR) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    ~FileLock()
    {
        // Closing the descriptor drops the lock. The lock file stays, since removing it could let
        // two processes hold locks on different files of the same name.
        if (fd >= 0) {
            ::close(fd);
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return fd >= 0; }

private:
    int fd;
};

// `text` as a JSON string, escapes and all, so any key fits on one log line.
std::string Quoted(const std::string& text)
{
    // The replace handler swaps invalid UTF-8 for a replacement character; the default one would
    // throw.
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
    // The last argument makes a syntax error give a discarded value instead of an exception. That
    // value is no object either, so the one test below covers both cases.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object()) {
        content.whole = false;
        return content;
    }
    for (const auto& [key, value] : document.items()) {
        // A whole number too large for 64 bits is parsed as a floating one, so it is kept as text
        // here, not clamped.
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
            // Anything above 2147483647 becomes 2147483648, so the clamp below changes it and the
            // change is reported. Read straight as int64_t, 18446744073709551615 would turn into
            // -1 and pass as a valid value.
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
    // Written member by member: the kept members are JSON texts already, and a store may keep
    // very many of them.
    std::string text = "{";
    bool first = true;
    const auto Member = [&](const std::string& key, std::string_view member) {
        text += first ? "\n  " : ",\n  ";
        first = false;
        text += Quoted(key);
        text += ": ";
        text += member;
    };
    // Both maps are sorted by key, so walking them side by side gives one sorted list. With b in
    // values and a, b, c in kept, a and c come from kept and b from values.
    auto member = kept.begin();
    for (const auto& [key, value] : values) {
        for (; member != kept.end() && member->first < key; ++member) {
            Member(member->first, member->second);
        }
        if (member != kept.end() && member->first == key) {
            ++member;  // the integer wins
        }
        Member(key, std::to_string(value));
    }
    for (; member != kept.end(); ++member) {
        Member(member->first, member->second);
    }
    text += first ? "}\n" : "\n}\n";
    return text;
}

SettingsStore::WriteBatch::WriteBatch(SettingsStore& store) : store(store), wasDeferred(store.deferredWrites)
{
    store.deferredWrites = true;
}

SettingsStore::WriteBatch::~WriteBatch()
{
    // A batch inside another finds writes deferred already and leaves them so; only the outermost
    // one saves. A save that fails here is seen only in the log.
    store.SetDeferredWrites(wasDeferred);
}

bool SettingsStore::FileStamp::operator==(const FileStamp& other) const
{
    // The inode helps tell a file renamed over the old one from it, even when size and time agree.
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<std::string> SettingsStore::Open(const std::string& storePath)
{
    // Changes not yet written belong to the store in use: write them before leaving it (a store
    // that refuses writes keeps its content).
    if (opened && !changes.empty() && !unreadable) {
        // Must run before path changes, because Save writes to whatever path names.
        Save();
    }
    // Dropped even when that save failed: the deltas are relative to the old store and must not be
    // added to another file's numbers.
    changes.clear();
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
        // A failed load is logged once and opened stays true, so the store goes on empty and
        // refuses writes rather than trying the file again on each access.
        if (const std::optional<std::string> failure =
                Open(FileSystem::Combine(FileSystem::PersistentDataPath(), "settings.json"))) {
            Log::Error(*failure);
        }
    }
}

std::optional<std::string> SettingsStore::Load()
{
    values.clear();
    known = Content{};
    // A stamp left from before could match the file, and ReadCurrent would then return the content
    // just emptied as if the file held nothing.
    knownStamp.reset();
    unreadable.reset();
    FileSystem::RemoveStaleTemporaries(path);
    if (std::optional<std::string> failure = ReadCurrent(known, "starting empty")) {
        // Not corruption: the file may be perfectly good, so it is neither moved nor replaced.
        unreadable = "settings store " + path + " cannot be read: " + *failure;
        return unreadable;
    }
    const size_t reported = std::min(known.problems.size(), kReportedProblems);
    for (size_t i = 0; i < reported; ++i) {
        Log::Warning("settings store " + path + ": " + known.problems[i]);
    }
    if (known.problems.size() > reported) {
        Log::Warning("settings store " + path + ": " + std::to_string(known.problems.size() - reported) +
                     " more members are not integers or past 32 bits; kept as the first ones are");
    }
    known.problems.clear();
    values = known.values;
    return std::nullopt;
}

std::optional<SettingsStore::FileStamp> SettingsStore::CurrentStamp() const
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

std::optional<std::string> SettingsStore::ReadCurrent(Content& content, std::string_view instead)
{
    // Taken before the read: if the file is replaced in between, the older stamp no longer matches
    // and the next call reads again. Taken afterwards, it could pair the new file with the old
    // text.
    const std::optional<FileStamp> stamp = CurrentStamp();
    if (stamp && knownStamp && *stamp == *knownStamp) {
        content = known;
        return std::nullopt;
    }
    // A missing file is a normal empty store. When only the stamp fails, the read below is still
    // tried, and its failure supplies the reason.
    if (!stamp && !FileSystem::Exists(path)) {
        content = Content{};
        return std::nullopt;
    }
    std::string failure;
    const std::optional<std::string> text = FileSystem::ReadAllText(path, failure);
    if (!text) {
        return failure;
    }
    Content read = Parse(*text);
    if (!read.whole) {
        Log::Warning("settings store " + path + " is unreadable; kept aside as " + KeepAside() + ", " +
                     std::string(instead));
        // At opening, known has just been emptied by Load, so the store starts empty. In Save it
        // is what this process last read or wrote, and the pending changes go on top of that.
        content = known;
        return std::nullopt;
    }
    content = std::move(read);
    knownStamp = stamp;
    return std::nullopt;
}

std::string SettingsStore::KeepAside()
{
    const std::string file = FileSystem::WriteTarget(path);
    // The clock count gives each file set aside its own name, so a later one does not replace an
    // earlier one.
    const std::string aside =
        file + ".corrupt-" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    std::rename(file.c_str(), aside.c_str());
    return aside;
}

void SettingsStore::ApplyChanges(Content& content) const
{
    for (const auto& [key, change] : changes) {
        // A key deleted and then set to 5 has both erased and a delta of 5. Removing the file's
        // number first makes the base 0, so the result is 5 whatever another process wrote.
        if (change.erased) {
            content.values.erase(key);
            content.kept.erase(key);
        }
        // No value held here means the key was deleted and not set again, so there is nothing to
        // add back.
        if (values.count(key) == 0) {
            continue;
        }
        const auto found = content.values.find(key);
        const int64_t base = found == content.values.end() ? 0 : found->second;
        // Added in 64 bits and then clamped: 2147483647 in the file with a delta of 1 stays
        // 2147483647 instead of overflowing.
        content.values[key] = static_cast<int32_t>(std::clamp<int64_t>(
            base + change.delta, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        content.kept.erase(key);
    }
}

bool SettingsStore::WriteContent(Content content)
{
    if (!FileSystem::WriteAllText(path, Serialize(content.values, content.kept))) {
        return false;
    }
    ++writes;
    content.problems.clear();
    known = std::move(content);
    // Save still holds the lock here, so another process that takes the lock cannot replace the
    // file between the write and this stamp.
    knownStamp = CurrentStamp();
    return true;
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
    const auto found = values.find(key);
    const int64_t before = found == values.end() ? 0 : found->second;
    // Deltas add up until the next write: 10 set to 12 and then to 9 gives 2 and -3, so -1.
    // Setting the same value adds 0 but still makes an entry, so the file is written.
    changes[key].delta += static_cast<int64_t>(value) - before;
    values[key] = value;
    return deferredWrites || Save();
}

void SettingsStore::DeleteKey(const std::string& key)
{
    EnsureOpen();
    // known is asked as well, because a member that is not an integer is missing from values yet
    // can still be deleted.
    const bool present = values.erase(key) > 0 || known.values.count(key) > 0 || known.kept.count(key) > 0;
    if (!present) {
        return;
    }
    // Replaces earlier deltas for the key, which no longer matter once its number is removed.
    changes[key] = Change{true, 0};
    if (!deferredWrites) {
        Save();
    }
}

void SettingsStore::SetDeferredWrites(bool deferred)
{
    deferredWrites = deferred;
    // Also retries changes left over from a save that failed.
    if (!deferred && !changes.empty()) {
        Save();
    }
}

bool SettingsStore::Save()
{
    EnsureOpen();
    // Tested before the empty check, so a refused store reports failure even with nothing to
    // write. Values set meanwhile can still be read from memory.
    if (unreadable) {
        Log::Error("settings store " + path +
                   " not written: it could not be read when opened, so its content is kept");
        return false;
    }
    if (changes.empty()) {
        return true;
    }
    // Other processes write the same file: what they wrote since this process last looked is
    // read under the lock and kept.
    const FileLock lock(FileSystem::WriteTarget(path) + ".lock");
    if (!lock.Held()) {
        Log::Error("settings store " + path + " could not be written: its lock file cannot be made");
        return false;
    }
    // Reading, merging and writing stay under one lock; a write by another process between the
    // read and the replacement would otherwise be lost.
    Content current;
    if (const std::optional<std::string> failure =
            ReadCurrent(current, "written anew from what this process holds")) {
        Log::Error("settings store " + path + " not written: it cannot be read now (" + *failure +
                   "), so its content is kept");
        return false;
    }
    ApplyChanges(current);
    if (!WriteContent(std::move(current))) {
        Log::Error("settings store " + path + " could not be written");
        return false;
    }
    // Cleared only after a successful write, so a failure above leaves the changes for the next
    // Save. Kept after a success, their deltas would be added twice.
    changes.clear();
    return true;
}

}  // namespace engine
