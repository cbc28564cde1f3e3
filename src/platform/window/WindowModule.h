#pragma once
// The window backend is a module of its own (libvantrel_window.so, built from render/gl/*, every
// Sdl* file and OpenAl* file of the platform layer): the SDL window and input, the GL renderer,
// SDL's links and clipboard, and OpenAL sound. Only a run with a window loads it, so a headless
// run, the tools and the headless tests map none of those libraries. app/WindowModule.h finds and
// loads it; this is the table it hands back. Nothing here includes SDL, GL or OpenAL.
#include <memory>
#include <string>

namespace vt {

class AppServices;
class Audio;
class Engine;
class Renderer;
struct WindowOptions;

// Bumped whenever the table below changes, so a module left over from another build is refused.
inline constexpr int kWindowModuleVersion = 2;

struct WindowModule {
    int version = kWindowModuleVersion;
    unsigned size = sizeof(WindowModule);
    // An SDL window with a GL context; null with the reason.
    std::shared_ptr<Renderer> (*createRenderer)(Engine& engine, const WindowOptions& options, std::string& error);
    // SDL's input as the engine's vt::Input (`primary`), or beside a replay only taking the window's
    // events (quit, focus, resizes) while the game reads the recorded frames.
    void (*installInput)(Engine& engine, bool primary);
    // Links, clipboard and screen saver through SDL (needs the window's video up).
    std::shared_ptr<AppServices> (*createAppServices)();
    // The default sound device, opened on a worker (silent until it is in use); without one the
    // game runs silent with the line "AUDIO: device not found, running silent".
    std::shared_ptr<Audio> (*createAudio)(Engine& engine);
    // The window's start-up worker (GL driver libraries, font atlases) and the wait for it.
    void (*startPreload)();
    void (*finishPreload)();
};

}  // namespace vt

// The module's one entry point (also linked straight into the tests that draw).
extern "C" const vt::WindowModule* vantrel_window_module();
