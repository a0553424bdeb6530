#pragma once

#include <functional>
#include <utility>

#include "engine/Routine.h"

namespace engine {

// `co_await WaitUntil(predicate)` inside a routine: go on as soon as the predicate holds,
// checked at once and then once per frame after the Updates (an HTTP request's completion,
// for example).
class WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> predicate) : condition(std::move(predicate)) {}

    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle routine) { routine.promise().resumeWhen = std::move(condition); }
    void await_resume() const noexcept {}

private:
    std::function<bool()> condition;
};

}  // namespace engine
