/*
 * Runs the load steps in a fixed order and routes the core module's log output into the engine's
 * log.
 */
#include "app/AppInitialization.h"

#include "app/AppConfig.h"
#include "config/StringConfig.h"
#include "core/Logger.h"
#include "engine/services/Log.h"

void AppInitialization::InitApplication()
{
    AppConfig::InitInstance();
    // Comes before the text table, so warnings and errors which that load reports through Logger
    // already reach the engine's log.
    InitKilnCoreModule();
    StringConfig::LoadFromResources();
}

void AppInitialization::InitKilnCoreModule()
{
    using kiln::CoreModule::Logger;
    Logger::SetDebugHandler([](const std::string& text) { engine::Log::Info(text); });
    Logger::SetTraceHandler([](const std::string& text) { engine::Log::Info(text); });
    Logger::SetWarnHandler([](const std::string& text) { engine::Log::Warning(text); });
    Logger::SetErrorHandler([](const std::string& text) { engine::Log::Error(text); });
    Logger::SetFatalHandler([](const std::string&) {});
}
