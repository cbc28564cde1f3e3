/*
 * Finds a window and GL context that work by trying settings in turn, then loads the GL entry
 * points and notes what kind of driver answered. open calls tryContext for each combination and
 * cleans up through close when none works. If the sample count is left to it, the first context
 * only serves to tell a software renderer from a GPU, and a GPU gets a second open. Call close
 * before opening again, as tryContext overwrites the stored handles.
 */
#include "platform/render/gl/SdlGlWindow.h"

#include "platform/render/LaunchClock.h"
#include "platform/render/gl/GlApi.h"

namespace vt {

SdlGlWindow::~SdlGlWindow() { close(); }

bool SdlGlWindow::tryContext(const WindowOptions& o, bool gles, int samples, std::string& error) {
    // Clears what the last attempt asked for. SDL reads these attributes when it creates the
    // window and the context, so they are set first and each attempt makes its own window.
    SDL_GL_ResetAttributes();
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
        error = std::string("window: ") + SDL_GetError();
        return false;
    }
    markLaunch("window made");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("GL context: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    gles_ = gles;
    // This is the count asked for, not one read back from the driver.
    samples_ = samples;
    return true;
}

bool SdlGlWindow::open(const WindowOptions& options, std::string& error) {
    WindowOptions o = options;
    // A negative msaa asks for an automatic choice: start with none, then decide once the
    // renderer's name is known.
    const bool chooseSamples = o.msaa < 0;
    if (chooseSamples) o.msaa = 0;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("SDL video: ") + SDL_GetError();
            return false;
        }
        // Remembered so that close shuts video down only if this object started it.
        ownsVideo_ = true;
    }
    markLaunch("SDL video up");
    // Desktop GL first, then GLES; with and without multisampling.
    std::string firstError;
    bool ok = false;
    for (bool gles : {false, true}) {
        if (o.gles && !gles) continue;
        // With msaa 4 the order is desktop 4, desktop 0, ES 4, ES 0; with msaa 0 each profile is
        // tried once. o.gles skips the desktop attempts.
        for (int samples : {o.msaa, 0}) {
            if (samples < 0) continue;
            std::string e;
            if (tryContext(o, gles, samples, e)) {
                ok = true;
                break;
            }
            // The first attempt is the closest to what was asked, so its error is the one
            // reported.
            if (firstError.empty()) firstError = e;
            if (samples == 0) break;
        }
        if (ok) break;
    }
    if (!ok) {
        error = firstError;
        close();
        return false;
    }
    std::string missing;
    // Looking up entry points needs a current context; SDL_GL_CreateContext has just made ours
    // current.
    if (!gl::load(missing)) {
        error = "GL entry point missing: " + missing;
        close();
        return false;
    }
    const char* rendererName = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    std::string rn = rendererName ? rendererName : "";
    software_ = rn.find("llvmpipe") != std::string::npos || rn.find("softpipe") != std::string::npos ||
                rn.find("swrast") != std::string::npos || rn.find("Software") != std::string::npos;
    if (chooseSamples && !software_) {
        // A real GPU: smooth edges are nearly free there. Start over with multisampling.
        close();
        // The sample count is fixed when the window is made, hence a new one. msaa is now 4 and no
        // longer negative, so the second open cannot come here again; if 4 samples fail, it falls
        // back to 0.
        WindowOptions again = options;
        again.msaa = 4;
        return open(again, error);
    }
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    const char* driver = SDL_GetCurrentVideoDriver();
    offscreen_ = driver && std::string(driver) == "offscreen";
    const char* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
    info_ = std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") + ", " +
            (renderer ? renderer : "?") + ", " + (version ? version : "?") +
            (samples_ > 0 ? ", " + std::to_string(samples_) + "x MSAA" : "");
    return true;
}

void SdlGlWindow::close() {
    // The context goes before its window, and the window before the video subsystem. The cleared
    // handles make a second call do nothing.
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

void SdlGlWindow::drawableSize(int& w, int& h) const {
    // Both stay 0 when there is no window.
    w = h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void SdlGlWindow::setFullscreen(bool on) {
    if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlGlWindow::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP));
}

void SdlGlWindow::swap() {
    if (!window_) return;
    SDL_GL_SwapWindow(window_);
    // An offscreen (pbuffer) swap presents nothing and so never waits for the frame: wait here,
    // or frames queue up unbounded and frame times mean nothing.
    if (offscreen_) gl::Finish();
}

}  // namespace vt
