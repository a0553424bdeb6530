#pragma once

namespace engine {

enum class RuntimePlatform { WindowsPlayer, Android, IPhonePlayer, Other };

// Which platform the game runs on. This Linux build reports Other; tests may pretend otherwise.
class Platform {
public:
    static RuntimePlatform Current();
    // Overrides the reported platform (tests). Reset with ResetForTesting.
    static void SetCurrentForTesting(RuntimePlatform platform);
    static void ResetForTesting();
};

}  // namespace engine
