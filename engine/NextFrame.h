#pragma once

#include "engine/Routine.h"

namespace engine {

// `co_await NextFrame{}` inside a routine: go on in the next frame, after its Updates.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept { routine.promise().resumeWhen = nullptr; }
    void await_resume() const noexcept {}
};

}  // namespace engine
