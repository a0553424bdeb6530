#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/CompositeFormat.h"

namespace kiln::CoreModule {

// The core module's single logging entry. It does not know where messages go: the
// application installs one handler per level at start-up, and a report hands its finished
// text to the handler of its level. An empty slot silences that level, and a report to a
// silent level (or with an absent or empty format text) formats nothing at all.
class Logger {
public:
    using Handler = std::function<void(const std::string& text)>;

    // ---- Handler slots: each replaces what was there; an empty handler silences the level.
    static void SetTraceHandler(Handler handler);
    static void SetDebugHandler(Handler handler);
    static void SetWarnHandler(Handler handler);
    static void SetErrorHandler(Handler handler);
    static void SetFatalHandler(Handler handler);

    // ---- Reports: `str` is a composite format text ("{0}", "{1}", ...) filled with `args`.
    // Reports a trace message.
    template <typename... Args>
    static void Trace(std::optional<std::string_view> str, const Args&... args)
    {
        Report(OnTrace(), str, args...);
    }
    // Reports a debug message.
    template <typename... Args>
    static void Debug(std::optional<std::string_view> str, const Args&... args)
    {
        Report(OnDebug(), str, args...);
    }
    // Reports a warning.
    template <typename... Args>
    static void Warn(std::optional<std::string_view> str, const Args&... args)
    {
        Report(OnWarn(), str, args...);
    }
    // Reports an error.
    template <typename... Args>
    static void Error(std::optional<std::string_view> str, const Args&... args)
    {
        Report(OnError(), str, args...);
    }
    // Reports a fatal error.
    template <typename... Args>
    static void Fatal(std::optional<std::string_view> str, const Args&... args)
    {
        Report(OnFatal(), str, args...);
    }

private:
    // Formats and delivers only when the level has a handler and there is a text.
    template <typename... Args>
    static void Report(const Handler& handler, std::optional<std::string_view> str, const Args&... args)
    {
        if (!str.has_value() || str->empty() || !handler) {
            return;
        }
        handler(CompositeFormat::Format(*str, args...));
    }

    // ---- The five slots, empty until the application installs its handlers.
    static Handler& OnTrace();
    static Handler& OnDebug();
    static Handler& OnWarn();
    static Handler& OnError();
    static Handler& OnFatal();
};

}  // namespace kiln::CoreModule
