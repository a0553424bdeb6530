#pragma once

#include <string>
#include <vector>

#include "engine/services/Log.h"

namespace engine {

// Records every log entry made while it lives, and keeps them off standard error if asked.
// Tests use it to check the exact messages the game writes.
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string text;
    };

    explicit LogCapture(bool silenceConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return entries; }
    // The texts of one level, in order.
    std::vector<std::string> Texts(LogLevel level) const;
    // Whether any entry of `level` has exactly this text.
    bool Contains(LogLevel level, const std::string& text) const;
    void Clear() { entries.clear(); }

private:
    std::vector<Entry> entries;
    int listenerId = 0;
    bool silenced = false;
    bool consoleBefore = true;
};

}  // namespace engine
