#pragma once

#include <exception>
#include <string_view>
#include <utility>

namespace engine {

// The one place where an exception thrown by game code called from the engine stops: every
// lifecycle call, routine step and input dispatch runs inside Run, which writes the
// exception's text to the error log and lets the frame go on.
class ErrorBoundary {
public:
    // Calls `action`; an exception it throws is written to the error log. `where` names the
    // call (for example "Update") and is shown only for exceptions that carry no text.
    // True when `action` returned normally.
    template <class F>
    static bool Run(std::string_view where, F&& action) noexcept
    {
        try {
            std::forward<F>(action)();
            return true;
        } catch (const std::exception& error) {
            Report(where, error.what());
        } catch (...) {
            Report(where, {});
        }
        return false;
    }

    // Writes `what` to the error log; an empty text becomes "unhandled exception in <where>".
    static void Report(std::string_view where, std::string_view what) noexcept;
};

}  // namespace engine
