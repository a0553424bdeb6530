#pragma once

#include <functional>

#include "engine/scene/Routine.h"

namespace engine {

// `co_await WaitUntil(predicate)` inside a routine: go on as soon as the predicate holds,
// checked at once and then once per frame after the Updates (an HTTP request's completion,
// for example).
class WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> predicate);

    bool await_ready() const;
    void await_suspend(Routine::Handle routine);
    void await_resume() const noexcept {}

private:
    std::function<bool()> condition;
};

}  // namespace engine
