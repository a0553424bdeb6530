#pragma once

namespace engine {

// Frame timing as game code reads it: the current frame's delta time, the time since the first
// frame and the number of the current frame (1 for the first frame, 0 before it).
class Time {
public:
    // Seconds the current frame stands for.
    static float DeltaTime();
    // Seconds summed over all frames so far.
    static double CurrentTime();
    // The number of the frame being run or last run.
    static int FrameCount();

    // Starts the next frame (called by the frame loop).
    static void BeginFrame(float deltaTime);
    // Back to before the first frame (tests, a new driver).
    static void Reset();
};

}  // namespace engine
