/*
 * Runs the window's frame: open() makes the context, caches and UI pass, render() draws and
 * presents, and the destructor takes it all down. render() builds the frame description, UI list
 * and debug lines, and drawFrame() turns them into GL calls view by view, with the UI on top. The
 * 3D passes are made on demand by ensureScenePasses(), so a start-up screen need not wait for
 * them. Key presses only set flags, which the next render() acts on. Pixels are read back after
 * drawing and before the swap.
 */
#include "platform/render/gl/GlRenderer.h"

#include "platform/core/Log.h"
#include "platform/loop/Engine.h"
#include "platform/render/LaunchClock.h"
#include "platform/render/ProcessMemory.h"
#include "platform/render/WindowRenderer.h"
#include "platform/render/gl/GlDriverRecord.h"
#include "platform/scene/SceneManager.h"

namespace vt {

GlRenderer::GlRenderer(Engine& engine) : Renderer(engine) {}

GlRenderer::~GlRenderer() {
    // The watch holds a pointer to this object, so it goes before anything it could reach.
    if (watching_) SDL_DelEventWatch(&GlRenderer::onEvent, this);
    // GL objects need the context to be deleted, so the passes and resources go before
    // window_.close(). resources_ was given a pointer to textureCache_ and therefore goes before
    // it too.
    ui_.reset();
    lines_.reset();
    particles_.reset();
    sky_.reset();
    scene_.reset();
    resources_.reset();
    // The pointer in GlProgram is static and would outlive the cache it points to.
    if (programCache_) GlProgram::setCache(nullptr);
    programCache_.reset();
    textureCache_.reset();
    window_.close();
}

// On failure `error` is set and the object may be partly built; the destructor copes with that, as
// each step is undone only if it was done.
bool GlRenderer::open(const WindowOptions& o, std::string& error) {
    const bool opened = window_.open(o, error);
    markLaunch("GL context made");
    // The driver is in now, whether the start-up worker or the window loaded it; the font atlases
    // it bakes are waited for below.
    if (opened) writeDriverRecord(driverRecordPath(), loadedDriverLibraries());
    if (!opened) {
        // The worker is joined on this path as well, so it does not run on after the failure is
        // reported.
        finishWindowPreload();
        return false;
    }
    // What the process holds once the driver is up: the game's own memory is measured above it.
    contextMb_ = currentResidentMegabytes();
    resources_ = std::make_unique<GlResources>();
    // With gpuCache off both cache pointers stay null: programs are compiled, and the report
    // leaves out the cache entries.
    if (o.gpuCache) {
        const bool own = !o.cacheDir.empty();
        programCache_ = std::make_unique<GlProgramCache>(
            own ? o.cacheDir + "/programs" : GlProgramCache::defaultDirectory(), &engine_.log());
        // Must come before the first build(), or the UI program would miss the cache.
        GlProgram::setCache(programCache_.get());
        textureCache_ = std::make_unique<GlTextureCache>(
            own ? o.cacheDir + "/textures" : GlTextureCache::defaultDirectory(), window_.gles(), &engine_.log());
        resources_->setTextureCache(textureCache_.get());
    }
    ui_ = std::make_unique<GlUiPass>();
    es_ = window_.gles();
    // An explicit size wins; otherwise a software driver gets 1024, a quarter of the texels of
    // 2048.
    shadowSize_ = o.shadowMapSize > 0 ? o.shadowMapSize : (window_.software() ? 1024 : 2048);
    screenshotPath_ = o.screenshotPath;
    screenshotFrame_ = o.screenshotFrame;
    // Only the UI's program before the first frame (a splash is UI only); the 3D passes are made
    // right after it is shown, or before it when it draws 3D.
    if (!ui_->init(es_, error)) return false;
    markLaunch("UI programs made");
    // Waits for the font atlases, so the worker is done before the first frame.
    finishWindowPreload();
    gl::FrontFace(GL_CW);  // the scene's left-handed axes wind front faces clockwise on screen
    gl::CullFace(GL_BACK);
    gl::Enable(GL_CULL_FACE);
    if (window_.samples() > 0) gl::Enable(GL_MULTISAMPLE);
    // Registered after the last step that can fail; watching_ tells the destructor there is a
    // watch to remove.
    SDL_AddEventWatch(&GlRenderer::onEvent, this);
    watching_ = true;
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    screen_ = {static_cast<float>(w), static_cast<float>(h)};
    engine_.log().write("RENDER: " + window_.driverInfo() + ", " + std::to_string(w) + "x" + std::to_string(h));
    // The values are read when the section is asked for, not now. The lambda holds `this`, so the
    // renderer must still exist then.
    engine_.addReportSection("render", [this] {
        const RenderStats& s = stats_;
        return nlohmann::json{{"driver", window_.driverInfo()},
                              {"size", {screen_.x, screen_.y}},
                              {"frames", s.frames},
                              {"fps", s.fps},
                              {"frame_ms", s.frameMs},
                              {"frame_ms_average", frameTimes().average()},
                              {"frame_ms_p95", frameTimes().percentile(0.95f)},
                              {"draw_calls", s.drawCalls},
                              {"visible_renderers", s.visibleRenderers},
                              {"triangles", s.triangles},
                              {"peak_memory_mb", peakResidentMegabytes()},
                              {"memory_at_context_mb", contextMb_},
                              {"peak_memory_over_context_mb", peakResidentMegabytes() - contextMb_},
                              {"memory_after_programs_mb", programsMb_},
                              {"peak_memory_over_programs_mb", peakResidentMegabytes() - programsMb_},
                              {"anonymous_memory_mb", anonymousResidentMegabytes()}};
    });
    engine_.addReportSection("startup", [this] {
        nlohmann::json j = startup_.toJson();
        // Takes the counts as a generic argument, so one lambda serves both caches.
        auto counts = [](bool on, const auto& c) {
            return nlohmann::json{
                {"enabled", on}, {"hits", c.hits}, {"misses", c.misses}, {"rejected", c.rejected}, {"saved", c.saved}};
        };
        if (const GlProgramCache* c = programCache_.get()) j["program_cache"] = counts(c->enabled(), c->counts());
        if (const GlTextureCache* c = textureCache_.get()) j["texture_cache"] = counts(c->enabled(), c->counts());
        return j;
    });
    return true;
}

// Makes the 3D passes once and returns whether they exist. A failure is remembered, so later
// frames neither retry nor log it again.
bool GlRenderer::ensureScenePasses() {
    if (scene_ || scenePassesFailed_) return !scenePassesFailed_;
    auto scene = std::make_unique<GlScenePass>();
    auto sky = std::make_unique<GlSkyPass>();
    auto particles = std::make_unique<GlParticlePass>();
    auto lines = std::make_unique<GlLinePass>();
    std::string error;
    if (!scene->init(es_, shadowSize_, window_.software(), *resources_, error) || !sky->init(es_, error) ||
        !particles->init(es_, error) || !lines->init(es_, error)) {
        // The UI still draws; the 3D views stay as cleared.
        scenePassesFailed_ = true;
        engine_.log().write("RENDER: the 3D passes cannot be made: " + error);
        return false;
    }
    // Members are filled only after all four have initialised, so a non-null scene_ means the
    // other three are there too.
    scene_ = std::move(scene);
    sky_ = std::move(sky);
    particles_ = std::move(particles);
    lines_ = std::move(lines);
    // The driver's share grows with our shader programs (on llvmpipe each costs about a megabyte
    // of compiler memory): the figure above this point is the game's own content and state.
    programsMb_ = currentResidentMegabytes();
    return true;
}

int GlRenderer::onEvent(void* self, SDL_Event* e) {
    // Watches events as they are pumped, without taking them from the input system's queue.
    auto* r = static_cast<GlRenderer*>(self);
    // A held key sends repeats; skipping them gives one toggle per press. The flags are taken up
    // and cleared at the start of render().
    if (e->type == SDL_KEYDOWN && !e->key.repeat) {
        if (e->key.keysym.sym == SDLK_F11) r->toggleFullscreen_ = true;
        if (e->key.keysym.sym == SDLK_F3) r->toggleFps_ = true;
        if (e->key.keysym.sym == SDLK_F2) r->toggleDebug_ = true;
    }
    return 0;
}

void GlRenderer::sceneLoaded() {
    // Lets each newly loaded scene log its own missing-camera warning once.
    warnedNoCamera_ = false;
    startup_.sceneLoaded(engine_.scenes().currentName());
}

TextureId GlRenderer::createTexture(int w, int h, int channels, const std::uint8_t* pixels, bool smooth) {
    return resources_->createUiTexture(w, h, channels, pixels, smooth);
}

void GlRenderer::updateTexture(TextureId id, int w, int h, int channels, const std::uint8_t* pixels) {
    resources_->updateUiTexture(id, w, h, channels, pixels);
}

// One frame, in a fixed order: pending toggles, size, frame description, UI and debug lines,
// drawing, screenshot, swap. The counters and first-frame marks depend on stats_.frames rising
// only at the end.
void GlRenderer::render() {
    tickClock();
    if (toggleFullscreen_) {
        toggleFullscreen_ = false;
        window_.setFullscreen(!window_.fullscreen());
    }
    if (toggleFps_) {
        toggleFps_ = false;
        setFpsOverlay(!fpsOverlay());
    }
    if (toggleDebug_) {
        toggleDebug_ = false;
        setDebugView(!debugView());
    }
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    screen_ = {static_cast<float>(w), static_cast<float>(h)};
    // Returns before drawing and swapping, so such a frame is not counted; the toggles above have
    // still been applied.
    if (w <= 0 || h <= 0) return;  // minimised
    buildRenderFrame(engine_.world(), screen_, frame_);
    if (frame_.views.empty() && !warnedNoCamera_) {
        warnedNoCamera_ = true;
        engine_.log().write("RENDER: no camera in the scene: only the UI is drawn");
    }
    buildUi(uiList_);
    collectDebugLines(debugLines_);
    drawFrame();
    // With screenshotFrame_ at 100, the first drawn frame with a count of 100 or more is taken; a
    // negative value waits until quitting is requested. This stands before the swap because the
    // back buffer's content is undefined after it.
    if (!screenshotPath_.empty() &&
        // At or after the frame: replayed frames (a practice rewind) are counted but not drawn.
        ((screenshotFrame_ >= 0 && engine_.frames() >= screenshotFrame_) ||
         (screenshotFrame_ < 0 && engine_.quitRequested()))) {
        std::string error;
        std::vector<std::uint8_t> px;
        int pw = 0, ph = 0;
        if (!readBackBuffer(px, pw, ph, error) || !writePng(screenshotPath_, px, pw, ph, error))
            engine_.log().write("RENDER: screenshot failed: " + error);
        else
            engine_.log().write("RENDER: screenshot written to " + screenshotPath_);
        // The empty path marks the job as done, also after a failure, so it is tried once.
        screenshotPath_.clear();
    }
    if (stats_.frames == 0) markLaunch("first frame drawn");
    window_.swap();
    startup_.presented(engine_.scenes().currentName());
    if (stats_.frames == 0) markLaunch("first frame presented");
    // The first frame is already on screen, so the time spent here does not delay it. Later calls
    // return at once.
    ensureScenePasses();
    stats_.frames++;
    if (stats_.frames % 300 == 0) resources_->collect();
}

// Draws frame_, uiList_ and debugLines_ into the back buffer without swapping, so render() and
// capturePixels() can both use it.
void GlRenderer::drawFrame() {
    stats_.views = static_cast<int>(frame_.views.size());
    // These count one frame and start again from 0; stats_.frames runs on.
    stats_.drawCalls = stats_.instances = stats_.triangles = stats_.particles = stats_.visibleRenderers = 0;
    stats_.renderers = static_cast<int>(frame_.items.size());
    const int w = static_cast<int>(screen_.x), h = static_cast<int>(screen_.y);

    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, w, h);
    // Clearing obeys the scissor and the write masks, so leftovers from the previous frame would
    // limit it.
    gl::Disable(GL_SCISSOR_TEST);
    gl::DepthMask(GL_TRUE);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Clearing costs real time on software GL: skip it where the first view covers the screen.
    const bool covered = !frame_.views.empty() && frame_.views.front().x == 0 && frame_.views.front().y == 0 &&
                         frame_.views.front().width == w && frame_.views.front().height == h &&
                         frame_.views.front().clear != "depth" && frame_.views.front().clear != "nothing";
    gl::ClearDepthf(1);
    if (!covered) {
        // The area outside the views takes the first view's background, or a dark grey when there
        // is no view.
        Color first = frame_.views.empty() ? Color{0.05f, 0.06f, 0.08f, 1} : frame_.views.front().background;
        gl::ClearColor(first.r, first.g, first.b, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    const float time = static_cast<float>(engine_.time().time());
    for (const ViewSetup& v : frame_.views) {
        stats_.visibleRenderers += static_cast<int>(v.visible.size());
        // A view with nothing 3D in it does not cause the passes to be built; a sky or debug lines
        // count as 3D.
        const bool draws3d = !v.visible.empty() || !v.particles.empty() || v.clear == "sky" || !debugLines_.empty();
        const bool passes = draws3d && ensureScenePasses();
        ShadowSetup shadow;
        if (passes) scene_->renderShadows(frame_, v, shadow, stats_);
        // Target, viewport and depth writes are set after the shadow pass, so this view does not
        // depend on the state it leaves.
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::Viewport(v.x, v.y, v.width, v.height);
        // Clearing ignores the viewport; only the scissor keeps it inside this view's rectangle
        // and off its neighbours.
        gl::Enable(GL_SCISSOR_TEST);
        gl::Scissor(v.x, v.y, v.width, v.height);
        gl::DepthMask(GL_TRUE);
        // A value matching none of the three, such as "nothing", clears neither colour nor depth,
        // and the view is drawn over what is there.
        if (v.clear == "sky") {
            gl::Clear(GL_DEPTH_BUFFER_BIT);  // the sky dome paints every pixel the scene leaves
        } else if (v.clear == "color") {
            gl::ClearColor(v.background.r, v.background.g, v.background.b, 1);
            gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (v.clear == "depth") {
            gl::Clear(GL_DEPTH_BUFFER_BIT);
        }
        if (passes) {
            // Opaque surfaces come first so that their depth can hide what follows. The sky fills
            // the gaps before anything transparent, since blended surfaces and particles need
            // their background already in place.
            scene_->drawOpaque(frame_, v, shadow, stats_);
            if (v.clear == "sky") sky_->draw(frame_, v, time);
            scene_->drawTransparent(frame_, v, shadow, stats_);
            particles_->draw(frame_, v, stats_);
            stats_.drawCalls += lines_->draw(debugLines_, v);
        }
        // The UI and the next frame's full clear must not be cut to this view.
        gl::Disable(GL_SCISSOR_TEST);
    }
    stats_.drawCalls += ui_->draw(uiList_, *resources_, w, h);
    // From here on capturePixels() has a frame state to draw again.
    drawn_ = true;
}

// Gives tightly packed RGBA, top row first, at the size of the last frame. The back buffer must
// hold a finished drawing that has not been swapped.
bool GlRenderer::readBackBuffer(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error) {
    width = static_cast<int>(screen_.x);
    height = static_cast<int>(screen_.y);
    std::vector<std::uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadBuffer(GL_BACK);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (GLenum e = gl::GetError(); e != GL_NO_ERROR) {
        error = "reading pixels failed (GL error " + std::to_string(e) + ")";
        return false;
    }
    // GL rows run bottom to top.
    rgba.resize(raw.size());
    const std::size_t row = static_cast<size_t>(width) * 4;
    // With height 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[static_cast<size_t>(height - 1 - y) * row], row, &rgba[static_cast<size_t>(y) * row]);
    // Byte 3 of every pixel is alpha. It is set to opaque, because what blending left there is not
    // meant to show in the image.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

// Usable between frames, once render() has drawn one. The world is read afresh, while the UI list
// and debug lines are those of the last render(); the per-frame counters in stats_ are filled
// again by this drawing.
bool GlRenderer::capturePixels(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error) {
    if (!drawn_ || screen_.x <= 0 || screen_.y <= 0) {
        error = "no frame has been drawn yet";
        return false;
    }
    // Draw the current state again into the back buffer and read it before any swap.
    buildRenderFrame(engine_.world(), screen_, frame_);
    drawFrame();
    return readBackBuffer(rgba, width, height, error);
}

std::shared_ptr<Renderer> createWindowRenderer(Engine& engine, const WindowOptions& options, std::string& error) {
    auto r = std::make_shared<GlRenderer>(engine);
    // On failure the renderer is destroyed here, which closes the window and undoes the steps
    // already taken; the caller gets null and the reason in `error`.
    if (!r->open(options, error)) return nullptr;
    return r;
}

}  // namespace vt
