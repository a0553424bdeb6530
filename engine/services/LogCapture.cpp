/*
 * Collects log entries through a listener bound to this object, which is why the destructor must
 * unregister it.
 */
#include "engine/services/LogCapture.h"

namespace engine {

LogCapture::LogCapture(bool silenceConsole) : silenced(silenceConsole)
{
    listenerId = Log::AddListener([this](LogLevel level, std::string_view text) {
        // The view is copied because the record outlives the call.
        entries.push_back({level, std::string(text)});
    });
    // Read before silencing, so nested captures that end in reverse order each restore the setting
    // they found.
    consoleBefore = Log::ConsoleOutput();
    if (silenced) {
        Log::SetConsoleOutput(false);
    }
}

LogCapture::~LogCapture()
{
    Log::RemoveListener(listenerId);
    if (silenced) {
        Log::SetConsoleOutput(consoleBefore);
    }
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const
{
    std::vector<std::string> texts;
    for (const Entry& entry : entries) {
        if (entry.level == level) {
            texts.push_back(entry.text);
        }
    }
    return texts;
}

bool LogCapture::Contains(LogLevel level, const std::string& text) const
{
    for (const Entry& entry : entries) {
        if (entry.level == level && entry.text == text) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
