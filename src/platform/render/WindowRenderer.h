#pragma once
// Makes the windowed renderer: an SDL window with an OpenGL context (or, with
// SDL_VIDEODRIVER=offscreen, an EGL context and no display server at all).
#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/render/WindowOptions.h"

namespace vt {

// Starts, on a worker thread, the start-up work the window's first frame needs and the caller
// does not: loading the GL driver's libraries (those the last run's context used) and baking the
// default font's glyph atlases. Call as early as a window is known to be wanted, but after SDL's
// events are up: loading the driver holds the dynamic loader's lock for tens of milliseconds, and
// SDL loads a library of its own there. Every call after the first does nothing.
// createWindowRenderer waits for the worker.
void startWindowPreload();
// Waits for that worker (no-op when none runs).
void finishWindowPreload();

// Null, with the reason, when no window or GL context can be made.
std::shared_ptr<Renderer> createWindowRenderer(Engine& engine, const WindowOptions& options, std::string& error);

}  // namespace vt
