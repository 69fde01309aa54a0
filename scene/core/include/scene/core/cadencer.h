#pragma once
// The cadencer: steps a scene with the time since the previous step, taken
// from a monotonic clock or, for tests and replays, a fixed step.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace scene {

class TGLScene;

class TGLCadencer {
public:
    using TProgressHandler = std::function<void(TGLCadencer& sender, double deltaTime, double newTime)>;

    TGLScene* Scene = nullptr;
    bool Enabled = true;
    TProgressHandler OnProgress;

    // Fixed step in seconds (replaces the clock when set).
    void SetFixedStep(std::optional<double> seconds) { fixedStep_ = seconds; }
    std::optional<double> FixedStep() const { return fixedStep_; }

    // Called after the scene and before OnProgress in every step (the
    // particle managers hook in here).
    void Subscribe(const void* key, TProgressHandler handler);
    void Unsubscribe(const void* key);

    // One step: scene objects, subscribers, then OnProgress. Does nothing when
    // disabled. The first step after enabling has a delta of 0.
    void Progress();
    double CurrentTime() const { return currentTime_; }

private:
    double NextTime();

    std::optional<double> fixedStep_;
    std::optional<std::chrono::steady_clock::time_point> clockStart_;
    double currentTime_ = 0.0;
    bool started_ = false;
    // Shared, so that a step can hold on to the subscribers it calls (one may
    // unsubscribe another) without copying a handler.
    using TSubscriber = std::pair<const void*, std::shared_ptr<const TProgressHandler>>;
    std::vector<TSubscriber> subscribers_;
    std::vector<TSubscriber> calling_;  // storage kept from step to step
};

}  // namespace scene
