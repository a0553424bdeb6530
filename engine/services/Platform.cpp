/*
 * Reports the platform chosen at compile time, unless a test has set an override, which then holds
 * for the whole process until it is reset.
 */
#include "engine/services/Platform.h"

#include <optional>

namespace engine {

namespace {

std::optional<RuntimePlatform>& Override()
{
    // Empty means no override, so an override of Other still counts as one.
    static std::optional<RuntimePlatform> platform;
    return platform;
}

}  // namespace

RuntimePlatform Platform::Current()
{
    if (Override()) {
        return *Override();
    }
#if defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#elif defined(__ANDROID__)
    return RuntimePlatform::Android;
#else
    return RuntimePlatform::Other;
#endif
}

void Platform::SetCurrentForTesting(RuntimePlatform platform)
{
    Override() = platform;
}

void Platform::ResetForTesting()
{
    Override().reset();
}

}  // namespace engine
