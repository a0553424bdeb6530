#pragma once

#include <coroutine>
#include <exception>
#include <functional>

namespace engine {

// A routine: a C++20 coroutine that a component runs across frames. Its body waits with
// `co_await NextFrame{}`, `co_await WaitUntil(predicate)` or `co_await WaitForSeconds(s)`;
// the frame loop resumes it after every Update once its wait is over. A component starts it
// with StartRoutine, which runs it at once up to its first wait; it stops when it returns,
// when its component is disabled or destroyed, or with StopRoutine.
class Routine {
public:
    struct promise_type {
        // Resume only once this holds; empty: at the next resumption pass.
        std::function<bool()> resumeWhen;
        // The summed frame time before which the wait cannot be over (0: any frame may end it).
        double resumeAt = 0.0;
        std::exception_ptr error;

        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Runs the body up to its next wait if its current wait is over. Rethrows what the body
    // threw (the routine is then finished). True while the routine has not finished.
    bool Step();
    // Whether the body has returned (or there is no body).
    bool IsDone() const;
    // The summed frame time before which its current wait cannot be over (0: the next frame
    // may end it). A window that sleeps while nothing happens wakes for it.
    double ResumeAt() const;

private:
    explicit Routine(Handle body) : handle(body) {}

    Handle handle;
};

}  // namespace engine
