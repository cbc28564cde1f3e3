#pragma once
// The renderer service: in phase 7 of the frame it draws the 3D scene from every live camera,
// then the UI that the registered UiDrawSources build, then the overlays (FPS counter on F3).
// Backends: the GL window (GlRenderer, render/gl/) and the headless NullRenderer, which records
// what it would draw. Look it up with engine.service<vt::Renderer>().
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/loop/EngineSystem.h"
#include "platform/render/FrameTimes.h"
#include "platform/render/UiDrawList.h"

namespace vt {

class Engine;

struct RenderStats {
    long long frames = 0;
    int views = 0;
    int renderers = 0;         // live mesh renderers
    int visibleRenderers = 0;  // after culling, summed over views
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
    int particles = 0;
    int uiQuads = 0;
    float fps = 0;  // smoothed, from real time (display only)
    float frameMs = 0;
};

// A line of the debug view (collider outlines), world space.
struct DebugLineSegment {
    Vec3 from, to;
    Color color{0.3f, 1, 0.4f, 1};
};
// Adds this frame's lines; asked only while the debug view is on.
using DebugLineSource = std::function<void(std::vector<DebugLineSegment>&)>;

class Renderer : public EngineSystem, public UiTextureHost {
public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;

    Engine& engine() const { return engine_; }
    bool facesPlayer() const override { return true; }

    // UI layers drawn over the 3D view, in the order they were added.
    void addUiSource(UiDrawSource& source);
    void removeUiSource(UiDrawSource& source);

    // The last frame as RGBA8 rows, top row first. False, with the reason, when there is none.
    virtual bool capturePixels(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error) = 0;
    // Writes the last frame as a PNG (for --screenshot). False, with the reason, on failure.
    bool saveScreenshot(const std::string& path, std::string& error);
    virtual bool headless() const = 0;

    bool fpsOverlay() const { return fpsOverlay_; }
    void setFpsOverlay(bool on) { fpsOverlay_ = on; }
    // The debug view (F2 in the window): lines from the sources drawn over the scene.
    void addDebugLineSource(DebugLineSource source) { debugSources_.push_back(std::move(source)); }
    bool debugView() const { return debugView_; }
    void setDebugView(bool on) { debugView_ = on; }
    const RenderStats& stats() const { return stats_; }
    // Every frame time since the window opened (the first frame's start-up excluded).
    const FrameTimes& frameTimes() const { return frameTimes_; }

    // RGBA8 rows, top first, as a PNG file.
    static bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
                         std::string& error);

protected:
    // Builds the frame's UI: every source, then the overlays.
    void buildUi(UiDrawList& out);
    // Call once per frame: updates the real-time frame rate shown by the overlay.
    void tickClock();
    // This frame's debug lines (empty while the debug view is off).
    void collectDebugLines(std::vector<DebugLineSegment>& out);

    Engine& engine_;
    RenderStats stats_;

private:
    std::vector<UiDrawSource*> uiSources_;
    bool fpsOverlay_ = false;
    bool debugView_ = false;
    std::vector<DebugLineSource> debugSources_;
    std::chrono::steady_clock::time_point last_{};
    float smoothedMs_ = 0;
    FrameTimes frameTimes_;
};

}  // namespace vt
