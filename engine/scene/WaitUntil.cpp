/*
 * Parks a routine on a predicate, which is skipped over at once if it already holds.
 */
#include "engine/scene/WaitUntil.h"

#include <utility>

namespace engine {

WaitUntil::WaitUntil(std::function<bool()> predicate) : condition(std::move(predicate)) {}

bool WaitUntil::await_ready() const
{
    return condition();
}

void WaitUntil::await_suspend(Routine::Handle routine)
{
    // Moved out, so this object cannot be awaited again.
    routine.promise().resumeWhen = std::move(condition);
    routine.promise().resumeAt = 0.0;
}

}  // namespace engine
