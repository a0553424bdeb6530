/*
 * Turns a delay into a fixed deadline on the summed frame time: 2.5 seconds awaited at 10.0 end in
 * the first frame at 12.5 or later.
 */
#include "engine/scene/WaitForSeconds.h"

#include "engine/scene/Time.h"

namespace engine {

WaitForSeconds::WaitForSeconds(double seconds) : until(Time::CurrentTime() + seconds) {}

void WaitForSeconds::await_suspend(Routine::Handle routine) const
{
    const double deadline = until;
    routine.promise().resumeWhen = [deadline] { return Time::CurrentTime() >= deadline; };
    routine.promise().resumeAt = deadline;
}

}  // namespace engine
