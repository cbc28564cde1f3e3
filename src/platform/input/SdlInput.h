#pragma once
// The desktop/phone input backend, and the one place that takes SDL's events (SDL_PollEvent).
// Besides the input it forwards: quit → Engine::requestQuit(), window focus →
// Engine::setApplicationFocus(), and every event to listeners (the window owner handles resizes
// and fullscreen there). Register it as the engine's vt::Input service before the UI system so
// the UI sees this frame's touches.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputCollector.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace vt {

class Engine;

class SdlInput : public Input {
public:
    explicit SdlInput(Engine& engine);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void pollInput() override;

    // Every SDL event, after the input took what it needs.
    void addEventListener(std::function<void(const SDL_Event&)> fn) { listeners_.push_back(std::move(fn)); }
    // The window's drawable size changed (pixels).
    void addResizeListener(std::function<void(int w, int h)> fn) { resizeListeners_.push_back(std::move(fn)); }
    bool hasAccelerometer() const { return sensor_ != nullptr; }
    // Whether the pads and sensors are looked for yet (from the second poll on).
    bool devicesStarted() const { return devicesStarted_; }

private:
    void startDevices();
    void handle(const SDL_Event& e);
    void openController(int deviceIndex);
    void closeController(std::int32_t instanceId);
    void updateScreen();
    Vec2 toPixels(std::uint32_t windowId, float x, float y, bool normalized) const;
    Vec3 readTilt() const;

    Engine& engine_;
    InputCollector collector_;
    std::vector<std::pair<std::int32_t, _SDL_GameController*>> pads_;  // instance id, handle
    _SDL_Sensor* sensor_ = nullptr;
    std::map<std::int64_t, int> fingers_;  // SDL finger id → our touch id
    int mouseTouch_ = -1;
    int polls_ = 0;
    bool devicesStarted_ = false;
    bool controllersUp_ = false;
    bool sensorsUp_ = false;
    Vec2 screen_{1280, 720};
    std::vector<std::function<void(const SDL_Event&)>> listeners_;
    std::vector<std::function<void(int, int)>> resizeListeners_;
};

}  // namespace vt
