/*
 * Clears resumeWhen on suspension, where WaitUntil would store its condition.
 */
#include "engine/NextFrame.h"

namespace engine {

void NextFrame::await_suspend(Routine::Handle routine) const noexcept
{
    routine.promise().resumeWhen = nullptr;
}

}  // namespace engine
