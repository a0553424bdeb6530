#pragma once

#include <string>
#include <vector>

#include "core/Logger.h"

// Test fixture helper: empties every Logger slot on creation and destruction, and can
// collect what reaches one level.
class LoggerSlots {
public:
    LoggerSlots() { ClearAll(); }
    ~LoggerSlots() { ClearAll(); }
    LoggerSlots(const LoggerSlots&) = delete;
    LoggerSlots& operator=(const LoggerSlots&) = delete;

    // Sends error reports to `errors`.
    void CaptureErrors()
    {
        kiln::CoreModule::Logger::SetErrorHandler(
            [this](const std::string& text) { errors.push_back(text); });
    }

    static void ClearAll()
    {
        using kiln::CoreModule::Logger;
        Logger::SetTraceHandler(nullptr);
        Logger::SetDebugHandler(nullptr);
        Logger::SetWarnHandler(nullptr);
        Logger::SetErrorHandler(nullptr);
        Logger::SetFatalHandler(nullptr);
    }

    std::vector<std::string> errors;
};
