#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The engine's ordinary, warning and error logs. Every entry is one line on standard error,
// prefixed "log: ", "warning: " or "error: " (a program may keep the ordinary ones off it, see
// SetConsoleLevel), and, once a log file is open, the same line in that file. A listener
// (tests, the life simulator's statistics) sees every entry as well.
class Log {
public:
    using Listener = std::function<void(LogLevel level, std::string_view text)>;

    // Writes to the ordinary log.
    static void Info(std::string_view text);
    // Writes to the warning log.
    static void Warning(std::string_view text);
    // Writes to the error log.
    static void Error(std::string_view text);
    // Writes to the log of `level`.
    static void Write(LogLevel level, std::string_view text);

    // Also appends every entry to the file at `path` (created if missing). Empty closes it.
    static void OpenFile(const std::string& path);
    // Opens the game's log file in the persistent data folder, "lotusreach.log"; the previous
    // run's file is kept as "lotusreach-prev.log". Returns the file's path.
    static std::string OpenDefaultFile();
    // The file entries are appended to, or empty.
    static const std::string& FilePath();
    // Turns the standard-error output on or off (on at start).
    static void SetConsoleOutput(bool enabled);
    static bool ConsoleOutput();
    // Standard error shows only the entries of `least` and the levels above it (Info at start);
    // the log file and the listeners still see every entry.
    static void SetConsoleLevel(LogLevel least);
    // Installs a listener that sees every entry; returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // The line prefix of a level: "log: ", "warning: ", "error: ".
    static std::string_view Prefix(LogLevel level);
};

}  // namespace engine
