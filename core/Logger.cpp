/*
 * Holds one handler slot per level, each a static inside its accessor. The setters assign through
 * the returned reference, and the report templates read the same slot, so a new handler takes
 * effect from the next report. Replacing a handler is a plain assignment, so it belongs before
 * other threads start reporting.
 */
#include "core/Logger.h"

#include <utility>

namespace kiln::CoreModule {

void Logger::SetTraceHandler(Handler handler)
{
    OnTrace() = std::move(handler);
}

void Logger::SetDebugHandler(Handler handler)
{
    OnDebug() = std::move(handler);
}

void Logger::SetWarnHandler(Handler handler)
{
    OnWarn() = std::move(handler);
}

void Logger::SetErrorHandler(Handler handler)
{
    OnError() = std::move(handler);
}

void Logger::SetFatalHandler(Handler handler)
{
    OnFatal() = std::move(handler);
}

// Function-local slots, so a report made during static initialisation finds them built.
Logger::Handler& Logger::OnTrace()
{
    static Handler slot;
    return slot;
}

Logger::Handler& Logger::OnDebug()
{
    static Handler slot;
    return slot;
}

Logger::Handler& Logger::OnWarn()
{
    static Handler slot;
    return slot;
}

Logger::Handler& Logger::OnError()
{
    static Handler slot;
    return slot;
}

Logger::Handler& Logger::OnFatal()
{
    static Handler slot;
    return slot;
}

}  // namespace kiln::CoreModule
