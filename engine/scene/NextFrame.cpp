/*
 * Resets both wait fields, so neither an earlier condition nor an earlier time delays resumption.
 */
#include "engine/scene/NextFrame.h"

namespace engine {

void NextFrame::await_suspend(Routine::Handle routine) const noexcept
{
    routine.promise().resumeWhen = nullptr;
    routine.promise().resumeAt = 0.0;
}

}  // namespace engine
