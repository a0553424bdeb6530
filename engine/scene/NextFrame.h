#pragma once

#include "engine/scene/Routine.h"

namespace engine {

// `co_await NextFrame{}` inside a routine: go on in the next frame, after its Updates.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    // Clears any earlier wait condition, so the next resumption pass resumes the routine.
    void await_suspend(Routine::Handle routine) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine
