#pragma once
// The SDL window and its OpenGL context (3.3 core, or OpenGL ES 3.0 where that is all there is).
// Works under X11/Wayland, and with SDL_VIDEODRIVER=offscreen (EGL, no display server).
// Private to the GL backend.
#include <SDL.h>

#include <string>

#include "platform/render/WindowOptions.h"

namespace vt {

class SdlGlWindow {
public:
    SdlGlWindow() = default;
    ~SdlGlWindow();
    SdlGlWindow(const SdlGlWindow&) = delete;
    SdlGlWindow& operator=(const SdlGlWindow&) = delete;

    // False with the reason when no window or context can be made.
    bool open(const WindowOptions& options, std::string& error);
    void close();

    bool gles() const { return gles_; }
    int samples() const { return samples_; }
    // Mesa's llvmpipe and the like: every pixel costs CPU time.
    bool software() const { return software_; }
    // Drawable pixels (larger than the window size on high-DPI screens).
    void drawableSize(int& w, int& h) const;
    void setFullscreen(bool on);
    bool fullscreen() const;
    void swap();
    SDL_Window* window() const { return window_; }
    std::string driverInfo() const { return info_; }

private:
    bool tryContext(const WindowOptions& o, bool gles, int samples, std::string& error);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool gles_ = false;
    bool ownsVideo_ = false;
    bool offscreen_ = false;
    bool software_ = false;
    int samples_ = 0;
    std::string info_;
};

}  // namespace vt
