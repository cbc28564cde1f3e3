#pragma once
// Game time. time() is scaled time since the engine started (scene loads don't reset it);
// deltaTime() is the frame's scaled delta, or the fixed step while fixed steps run.
namespace vt {

class Time {
public:
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    double fixedTime() const { return fixedTime_; }
    float timeScale() const { return timeScale_; }
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    long long frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // The simulation's clock (scaled time, fixed-step time and what the next steps are owed, the
    // time scale): put back to replay a stretch of frames exactly as it first ran. Unscaled time
    // and the frame count always go on.
    struct Clock {
        double time = 0;
        double fixedTime = 0;
        double accumulator = 0;
        float timeScale = 1;
    };
    Clock clock() const { return {time_, fixedTime_, accumulator_, timeScale_}; }
    void setClock(const Clock& c) {
        time_ = c.time;
        fixedTime_ = c.fixedTime;
        accumulator_ = c.accumulator;
        timeScale_ = c.timeScale;
    }

    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    // Values that would stop or spin the clock are ignored (project.json is checked on load).
    void setFixedDeltaTime(float dt) {
        if (dt >= 0.0005f && dt <= 1.0f) fixedDeltaTime_ = dt;
    }
    void setMaximumDeltaTime(float dt) {
        if (dt > 0 && dt <= 10.0f) maximumDeltaTime_ = dt;
    }

private:
    friend class Engine;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double accumulator_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    long long frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace vt
