#pragma once

#include <sys/types.h>

#include <string>

namespace engine_test {

// A private X display for window tests: starts Xvfb on a free display number (no TCP, so only
// this machine's local socket), points DISPLAY at it, and stops it again when it goes. When
// Xvfb is not installed or does not start, Started() is false and DISPLAY is left alone.
class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Started() const { return pid > 0; }
    // The display name (":N"), "" when not started.
    const std::string& Name() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
    std::string previous;
    bool hadPrevious = false;
};

}  // namespace engine_test
