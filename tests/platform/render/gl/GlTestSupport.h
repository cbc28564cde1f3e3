#pragma once
// An engine with the GL renderer for pixel tests: SDL's offscreen driver first (EGL, no display
// server), then the display in DISPLAY. Tests skip when neither can make a GL context.
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/render/Renderer.h"

namespace vt::test {

class GlScene {
public:
    // Null with the reason when no GL context can be made.
    static std::unique_ptr<GlScene> make(int width, int height, std::string& why, bool gles = false);
    ~GlScene();

    Engine& engine() { return *engine_; }
    Renderer& renderer() { return *renderer_; }
    // Empty on success, else the loader's error.
    std::string load(const std::string& sceneJson);
    void frames(int n);
    GameObject* find(const std::string& path) { return engine_->world().find(path); }

    // Pixels of the last frame; at(x, y) in 0..1 per channel, top-left origin.
    void grab();
    Color at(int x, int y) const;
    int width() const { return w_; }
    int height() const { return h_; }

private:
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<Renderer> renderer_;
    std::vector<std::uint8_t> pixels_;
    int w_ = 0, h_ = 0;
};

// Red clearly above green and blue, and so on.
bool reddish(Color c);
bool greenish(Color c);
bool bluish(Color c);
float distance(Color a, Color b);

}  // namespace vt::test
