#pragma once

#include <memory>

#include "engine/scene/Component.h"

// A frame limiter for the desktop player: each frame it makes the main thread sleep for one
// millisecond. Its component lives on its own object that survives changes of the screen set,
// made by the first Start; nothing in the game's start-up starts it.
class StandaloneOptimization {
public:
    // The name of the limiter's object.
    static constexpr const char* kObjectName = "_StandaloneOptimization";

    // The limiter component: one millisecond of sleep a frame.
    class Limiter : public engine::Component {
    public:
        ~Limiter() override;
        std::unique_ptr<engine::Component> Clone() const override;
        void Update() override;
    };

    // Makes the limiter's object and component (once per process; later calls do nothing).
    static void Start();
    // The limiter, or null before Start.
    static Limiter* Instance() { return _instance; }

private:
    static inline Limiter* _instance = nullptr;
};
