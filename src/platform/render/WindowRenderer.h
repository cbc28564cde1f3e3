#pragma once
// Makes the windowed renderer: an SDL window with an OpenGL context (or, with
// SDL_VIDEODRIVER=offscreen, an EGL context and no display server at all).
#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/render/WindowOptions.h"

namespace vt {

// Null, with the reason, when no window or GL context can be made.
std::shared_ptr<Renderer> createWindowRenderer(Engine& engine, const WindowOptions& options, std::string& error);

}  // namespace vt
