#pragma once
// The windowed renderer over OpenGL (private to the backend; make one with createWindowRenderer).
#include <memory>
#include <string>

#include "platform/render/RenderFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/StartupTimes.h"
#include "platform/render/WindowOptions.h"
#include "platform/render/gl/GlLinePass.h"
#include "platform/render/gl/GlParticlePass.h"
#include "platform/render/gl/GlProgramCache.h"
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/GlScenePass.h"
#include "platform/render/gl/GlSkyPass.h"
#include "platform/render/gl/GlTextureCache.h"
#include "platform/render/gl/GlUiPass.h"
#include "platform/render/gl/SdlGlWindow.h"

namespace vt {

class GlRenderer : public Renderer {
public:
    explicit GlRenderer(Engine& engine);
    ~GlRenderer() override;

    bool open(const WindowOptions& options, std::string& error);

    void render() override;
    void sceneLoaded() override;
    bool capturePixels(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error) override;
    bool headless() const override { return false; }

    TextureId createTexture(int width, int height, int channels, const std::uint8_t* pixels, bool smooth) override;
    void updateTexture(TextureId id, int width, int height, int channels, const std::uint8_t* pixels) override;
    Vec2 screenSize() const override { return screen_; }

    SdlGlWindow& window() { return window_; }
    // Null when the caches are off.
    const GlProgramCache* programCache() const { return programCache_.get(); }
    const GlTextureCache* textureCache() const { return textureCache_.get(); }

private:
    static int onEvent(void* self, SDL_Event* e);
    void drawFrame();
    // Makes the 3D passes on first need; false (logged once) when their shaders fail.
    bool ensureScenePasses();
    bool readBackBuffer(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error);

    SdlGlWindow window_;
    std::unique_ptr<GlProgramCache> programCache_;
    std::unique_ptr<GlTextureCache> textureCache_;
    // Destroyed before the window (and with it the GL context) goes.
    std::unique_ptr<GlResources> resources_;
    std::unique_ptr<GlScenePass> scene_;
    std::unique_ptr<GlSkyPass> sky_;
    std::unique_ptr<GlParticlePass> particles_;
    std::unique_ptr<GlUiPass> ui_;
    std::unique_ptr<GlLinePass> lines_;
    std::vector<DebugLineSegment> debugLines_;
    RenderFrame frame_;
    UiDrawList uiList_;
    Vec2 screen_{0, 0};
    bool toggleFullscreen_ = false;
    bool toggleFps_ = false;
    bool toggleDebug_ = false;
    bool watching_ = false;
    bool drawn_ = false;
    bool es_ = false;
    int shadowSize_ = 1024;
    bool scenePassesFailed_ = false;
    bool warnedNoCamera_ = false;
    StartupTimes startup_;
    std::string screenshotPath_;
    long long screenshotFrame_ = -1;
    double contextMb_ = 0;   // resident memory right after the GL context was made
    double programsMb_ = 0;  // ... and once the renderer's shader programs were built
};

}  // namespace vt
