#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The append-only tail of a player file that grows record by record (the presses of the kept
// life, the lives of the history, the achievements unlocked). The player file itself is written
// whole (see PlayerFile) now and then and holds the records up to some count; the tail file
// beside it takes each record since as one numbered line, "INDEX TEXT", appended and flushed, so
// a record costs one short write however many are kept. Reading takes the whole lines that go on
// from the count the player file holds: lines it holds too are skipped, and the first line that
// is torn (a kill cut its write short), malformed or out of order ends the tail. Appending goes
// on after the last line read, so such a rest is cut off first; folding writes the player file
// whole and starts the tail afresh.
class PlayerFileTail {
public:
    // What reading a tail found: the records taken, and the bytes and lines of its whole part.
    struct Reading {
        size_t taken = 0;
        uintmax_t wholeBytes = 0;
        size_t wholeLines = 0;
    };

    // A tail that asks to be folded once it holds `foldAfter` lines; `what` names the file in
    // error lines ("history", ...).
    PlayerFileTail(std::string_view what, size_t foldAfter);

    // Reads the tail at `path` from record `next` on, passing the text of each record in turn to
    // `take`, which returns false for a text it cannot read (that line ends the tail).
    static Reading Read(const std::string& path, size_t next,
                        const std::function<bool(std::string_view)>& take);
    // Reads the tail at `path` from record `next` on as JSON texts, passing each in turn to
    // `take`; a text that is no JSON, or that `take` throws on, ends the tail.
    static Reading ReadJson(const std::string& path, size_t next,
                            const std::function<void(const nlohmann::json&)>& take);
    // Appends from now on to the tail at `path` after its whole part as `reading` found it; the
    // file is opened (and a rest cut off) only at the first append.
    void ContinueAfter(const std::string& path, const Reading& reading);
    // Appends record `index`; false when it cannot be written (one error line, and no more tries
    // until the tail is continued or folded again).
    bool Append(size_t index, std::string_view text);
    // The tail holds enough lines to be folded.
    bool FoldDue() const { return lines >= foldAfter; }
    // Writes `content` whole to the player file at `filePath`; once it is written the tail at
    // `path` starts afresh, else it goes on after the lines it holds. False when the player file
    // cannot be written.
    bool Fold(const std::string& filePath, const nlohmann::json& content, const std::string& path);
    // Stops appending; the file stays as it is.
    void Close();

    // Sets the tail at `path` aside with its player file (when there is one), since its lines go
    // on from the records the player file held.
    static void SetAside(const std::string& path, std::string_view what);
    // The tail file of the player file `filePath`: its name with `extension` in place of its own.
    static std::string PathBeside(const std::string& filePath, std::string_view extension);

private:
    // Opens the tail for appending, truncated to `keepBytes` when it is longer.
    void Open(uintmax_t keepBytes);

    std::string what;
    size_t foldAfter;
    std::string path;
    std::ofstream out;
    // The bytes of the tail to keep when it is opened at the next append.
    uintmax_t keepBytes = 0;
    // The lines the tail holds; whether it could not be opened or written.
    size_t lines = 0;
    bool failed = false;
};
