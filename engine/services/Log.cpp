/*
 * Sends a log entry to standard error, the open log file and the registered listeners, in that
 * order. Info, Warning and Error all go through Write, which reads the settings the other methods
 * change. Those settings live in one LogState for the whole process; the console level filters
 * standard error alone.
 */
#include "engine/services/Log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "engine/services/FileSystem.h"

namespace engine {

namespace {

struct LogState {
    bool console = true;
    LogLevel consoleLevel = LogLevel::Info;
    std::unique_ptr<std::ofstream> file;
    std::string filePath;
    std::map<int, Log::Listener> listeners;
    // Ids count up and are not reused, so the ordered map calls listeners in the order they were
    // added.
    int nextListenerId = 1;
};

LogState& State()
{
    // Built on the first call, so code that logs during static initialization finds it ready.
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view text)
{
    Write(LogLevel::Info, text);
}

void Log::Warning(std::string_view text)
{
    Write(LogLevel::Warning, text);
}

void Log::Error(std::string_view text)
{
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text)
{
    LogState& state = State();
    const std::string_view prefix = Prefix(level);
    if (state.console && level >= state.consoleLevel) {
        // The views need not end in a null character, so their lengths are passed along.
        std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(prefix.size()), prefix.data(),
                     static_cast<int>(text.size()), text.data());
    }
    if (state.file && *state.file) {
        *state.file << prefix << text << '\n';
        state.file->flush();
    }
    // Copy so that a listener may add or remove listeners.
    const auto listeners = state.listeners;
    for (const auto& [id, listener] : listeners) {
        listener(level, text);
    }
}

void Log::OpenFile(const std::string& path)
{
    LogState& state = State();
    state.file.reset();
    state.filePath = path;
    if (!path.empty()) {
        state.file = std::make_unique<std::ofstream>(path, std::ios::app);
        if (!*state.file) {
            // Dropped before the warning, which therefore reaches the console and the listeners
            // but no file.
            state.file.reset();
            state.filePath.clear();
            Warning("log file " + path + " cannot be opened");
        }
    }
}

std::string Log::OpenDefaultFile()
{
    const std::string folder = FileSystem::PersistentDataPath();
    const std::string path = FileSystem::Combine(folder, "lotusreach.log");
    // Without this test a second call in the same run would rename the log in use to the previous
    // run's name.
    if (State().filePath != path) {
        std::error_code error;
        // Must come before OpenFile, which appends. A failed rename, as on a first run with no log
        // yet, is ignored.
        std::filesystem::rename(path, FileSystem::Combine(folder, "lotusreach-prev.log"), error);
        OpenFile(path);
    }
    return State().filePath;
}

const std::string& Log::FilePath()
{
    return State().filePath;
}

bool Log::ConsoleOutput()
{
    return State().console;
}

void Log::SetConsoleOutput(bool enabled)
{
    State().console = enabled;
}

void Log::SetConsoleLevel(LogLevel least)
{
    State().consoleLevel = least;
}

int Log::AddListener(Listener listener)
{
    LogState& state = State();
    const int id = state.nextListenerId++;
    state.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id)
{
    State().listeners.erase(id);
}

std::string_view Log::Prefix(LogLevel level)
{
    switch (level) {
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Info:
            break;
    }
    return "log: ";
}

}  // namespace engine
