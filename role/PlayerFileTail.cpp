/*
 * Keeps numbered records in an append-only text file beside a JSON file and works out on reading
 * where its usable part ends. A Reading carries that end to ContinueAfter, which stores it as
 * keepBytes; the next Append opens the file cut to that length and writes behind it. Fold writes
 * the JSON file before it empties the tail, so a kill between the two steps loses no record. After
 * a failed open or write, Append refuses until ContinueAfter or Fold clears the flag.
 */
#include "role/PlayerFileTail.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

#include "core/CompositeFormat.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Log.h"
#include "role/PlayerFile.h"

using kiln::CoreModule::CompositeFormat;

namespace {

// The index and the text of one whole line of a tail ("INDEX TEXT"); absent when it is no such line.
std::optional<std::pair<size_t, std::string_view>> ParseLine(std::string_view line)
{
    size_t index = 0;
    const char* end = line.data() + line.size();
    const auto [afterIndex, error] = std::from_chars(line.data(), end, index);
    // "7 abc" gives 7 and "abc", and "7 " gives 7 and an empty text; "7", "x 1" and an index too
    // large for size_t give nothing. The end is tested before the character is read. The text is a
    // view into the caller's line, not a copy.
    if (error != std::errc() || afterIndex == end || *afterIndex != ' ') {
        return std::nullopt;
    }
    return std::make_pair(index, line.substr(static_cast<size_t>(afterIndex + 1 - line.data())));
}

}  // namespace

PlayerFileTail::PlayerFileTail(std::string_view what, size_t foldAfter) : what(what), foldAfter(foldAfter) {}

PlayerFileTail::Reading PlayerFileTail::Read(const std::string& path, size_t next,
                                             const std::function<bool(std::string_view)>& take)
{
    Reading reading;
    std::string failure;
    const std::optional<std::string> text = engine::FileSystem::ReadAllText(path, failure);
    if (!text) {
        return reading;
    }
    // Only whole lines count: a line without its end is a write a kill cut short.
    for (size_t begin = 0, end = text->find('\n'); end != std::string::npos;
         begin = end + 1, end = text->find('\n', begin)) {
        const auto line = ParseLine(std::string_view(*text).substr(begin, end - begin));
        if (!line || line->first > next + reading.taken) {
            break;
        }
        if (line->first == next + reading.taken) {
            if (!take(line->second)) {
                break;
            }
            ++reading.taken;
        }
        // Skipped lines count here too, because they still lie in the file before the records
        // taken. Leaving them out would make the later cut fall inside good records.
        reading.wholeBytes = end + 1;
        ++reading.wholeLines;
    }
    return reading;
}

PlayerFileTail::Reading PlayerFileTail::ReadJson(const std::string& path, size_t next,
                                                 const std::function<void(const nlohmann::json&)>& take)
{
    return Read(path, next, [&take](std::string_view line) {
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_discarded()) {
            return false;
        }
        // An entry of the wrong shape ends the tail at its line instead of failing the whole read.
        // Whatever the callback changed before it threw stays changed.
        try {
            take(entry);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    });
}

void PlayerFileTail::ContinueAfter(const std::string& tailPath, const Reading& reading)
{
    // Append uses keepBytes only when it has to open the file, so a stream left open would go on
    // writing to the old place.
    Close();
    failed = false;
    path = tailPath;
    keepBytes = reading.wholeBytes;
    lines = reading.wholeLines;
}

bool PlayerFileTail::Append(size_t index, std::string_view text)
{
    if (!out.is_open() && !path.empty() && !failed) {
        Open(keepBytes);
    }
    if (!out.is_open()) {
        return false;
    }
    const std::string line = std::to_string(index) + ' ' + std::string(text) + '\n';
    out << line;
    out.flush();
    // Part of the line may have reached the disk. keepBytes still ends at the last whole line, so
    // the next opening cuts the fragment off.
    if (!out) {
        engine::Log::Error(CompositeFormat::Format("{0} {1} cannot be written", what, path));
        Close();
        failed = true;
        return false;
    }
    keepBytes += line.size();
    ++lines;
    return true;
}

bool PlayerFileTail::Fold(const std::string& filePath, const nlohmann::json& content,
                          const std::string& tailPath)
{
    Close();
    failed = false;
    if (tailPath != path) {
        // A tail not read here: all of it is kept until it is folded.
        path = tailPath;
        // As a limit the largest value cuts nothing, and Open then replaces it with the real size
        // of the file.
        keepBytes = std::numeric_limits<uintmax_t>::max();
        lines = 0;
    }
    // Until the player file holds them the tail keeps them; its lines the new player file holds
    // too are skipped when it is read.
    const bool written = PlayerFile::Write(filePath, content, what);
    if (written) {
        keepBytes = 0;
        lines = 0;
    }
    // Opening at once, not at the next append, is what empties the tail after a successful write,
    // since keepBytes is then 0.
    Open(keepBytes);
    return written;
}

void PlayerFileTail::Close()
{
    // Closing a stream that is not open sets its fail bit, so the state is cleared for the next
    // opening.
    out.close();
    out.clear();
}

void PlayerFileTail::SetAside(const std::string& path, std::string_view what)
{
    if (engine::FileSystem::Exists(path)) {
        PlayerFile::SetAside(path, what, "its lines go on from a file set aside");
    }
}

std::string PlayerFileTail::PathBeside(const std::string& filePath, std::string_view extension)
{
    return std::filesystem::path(filePath).replace_extension(extension).string();
}

void PlayerFileTail::Open(uintmax_t keep)
{
    std::error_code error;
    const std::string target = engine::FileSystem::WriteTarget(path);
    const uintmax_t size = std::filesystem::file_size(target, error);
    // With 100 bytes to keep, a file of 120 is cut to 100 and one of 80 counts as 80. When the
    // size cannot be read, as for a file not yet there, counting starts at 0 and the append mode
    // creates the file.
    keepBytes = error ? 0 : std::min(size, keep);
    if (!error && size > keep) {
        std::filesystem::resize_file(target, keep, error);
    }
    out.open(target, std::ios::app);
    if (!out) {
        engine::Log::Error(CompositeFormat::Format("{0} {1} cannot be written", what, path));
        Close();
        failed = true;
    }
}
