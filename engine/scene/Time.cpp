/*
 * Holds one process-wide timing state that BeginFrame advances and the getters only read, so its
 * values stay fixed within a frame.
 */
#include "engine/scene/Time.h"

namespace engine {

namespace {

struct TimeState {
    float deltaTime = 0.0f;
    double currentTime = 0.0;
    int frameCount = 0;
};

TimeState& State()
{
    static TimeState state;
    return state;
}

}  // namespace

float Time::DeltaTime()
{
    return State().deltaTime;
}

double Time::CurrentTime()
{
    return State().currentTime;
}

int Time::FrameCount()
{
    return State().frameCount;
}

void Time::BeginFrame(float deltaTime)
{
    TimeState& state = State();
    state.deltaTime = deltaTime;
    // Summed in double, so small deltas still count against a large total.
    state.currentTime += deltaTime;
    ++state.frameCount;
}

void Time::Reset()
{
    State() = TimeState{};
}

}  // namespace engine
