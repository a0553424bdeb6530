#include "engine/scene/Routine.h"

#include <utility>

namespace engine {

Routine::Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other) {
        if (handle) {
            handle.destroy();
        }
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (handle) {
        handle.destroy();
    }
}

bool Routine::Step()
{
    // Work on a copy of the handle: the body may start routines on its own component, which
    // can move this Routine object while it runs.
    const Handle body = handle;
    if (!body || body.done()) {
        return false;
    }
    promise_type& promise = body.promise();
    if (promise.resumeWhen && !promise.resumeWhen()) {
        return true;
    }
    promise.resumeWhen = nullptr;
    promise.resumeAt = 0.0;
    body.resume();
    if (promise.error) {
        std::rethrow_exception(std::exchange(promise.error, nullptr));
    }
    return !body.done();
}

bool Routine::IsDone() const
{
    return !handle || handle.done();
}

double Routine::ResumeAt() const
{
    return IsDone() ? 0.0 : handle.promise().resumeAt;
}

}  // namespace engine
