#pragma once
// Game time as scripts read it; scaled by the time scale (0 pauses fixed steps and waits).
namespace gc {

// Game-time comparisons allow this much, so 0.02 s frames at time scale 1.2 add up exactly.
constexpr double kTimeEpsilon = 1e-6;

struct TimeState {
    double time = 0;            // game seconds since start
    float deltaTime = 0;        // game seconds of this frame
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double fixedTime = 0;
    long long frameCount = 0;
    long long physicsStepCount = 0;
};

// The running engine's clock.
class Time {
public:
    static double time();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static long long frameCount();
};

}  // namespace gc
