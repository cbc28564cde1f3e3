#pragma once
// The headless renderer (--headless, tests, tools): draws nothing and records what a frame would
// show, cheaply enough for runs far faster than real time. For a full look at the frame (what
// each camera sees), turn on `detailed` or call capture().
#include <map>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Renderer.h"

namespace vt {

struct NullFrameRecord {
    long long frame = -1;     // engine frame number
    int renderers = 0;        // live mesh renderers
    int cameras = 0;          // live cameras
    int particleSystems = 0;  // live systems with particles alive
    int particles = 0;
    bool hasMainCamera = false;
    std::string mainCameraName;
    Vec3 cameraPosition;
    Quat cameraRotation;
    float fieldOfView = 0;
    std::string skybox;  // name of the sky the main camera shows
    int uiQuads = 0;     // when recordUi
};

class NullRenderer : public Renderer {
public:
    explicit NullRenderer(Engine& engine, Vec2 screen = {1280, 720});

    void render() override;
    bool capturePixels(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error) override;
    bool headless() const override { return true; }

    TextureId createTexture(int width, int height, int channels, const std::uint8_t* pixels, bool smooth) override;
    void updateTexture(TextureId id, int width, int height, int channels, const std::uint8_t* pixels) override;
    Vec2 screenSize() const override { return screen_; }
    void setScreenSize(Vec2 s) { screen_ = s; }

    // Also build the UI every frame (tests of UI lists; costs time in long runs).
    bool recordUi = false;
    // Also gather the full frame every frame (culling, lights, fog); see lastFrame().
    bool detailed = false;

    const NullFrameRecord& record() const { return record_; }
    const UiDrawList& lastUi() const { return ui_; }
    const RenderFrame& lastFrame() const { return frame_; }
    // Gathers the frame now, whatever `detailed` says.
    const RenderFrame& capture();

    struct TextureInfo {
        int width = 0, height = 0, channels = 0;
        int updates = 0;
    };
    const std::map<TextureId, TextureInfo>& textures() const { return textures_; }

private:
    Vec2 screen_;
    NullFrameRecord record_;
    UiDrawList ui_;
    RenderFrame frame_;
    std::map<TextureId, TextureInfo> textures_;
    TextureId nextTexture_ = 1;
};

}  // namespace vt
