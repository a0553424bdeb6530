#pragma once

#include "engine/scene/Routine.h"

namespace engine {

// `co_await WaitForSeconds(s)` inside a routine: go on in the first frame whose summed frame
// time has passed s seconds from now.
class WaitForSeconds {
public:
    explicit WaitForSeconds(double seconds);

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const;
    void await_resume() const noexcept {}

private:
    double until;
};

}  // namespace engine
