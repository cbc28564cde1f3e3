/*
 * Builds an engine with a GL renderer on a hidden window, feeds it scenes as JSON and reads the
 * drawn pixels back. A test calls make, load, frames, grab and then at: grab fills the buffer and
 * size that at reads, so the colours stay those of the last grab however many frames follow. The
 * colour helpers compare channels by margins, which leaves room for shading.
 */
#include "GlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/render/WindowRenderer.h"
#include "platform/scene/SceneManager.h"

namespace vt::test {

std::unique_ptr<GlScene> GlScene::make(int width, int height, std::string& why, bool gles) {
    auto s = std::unique_ptr<GlScene>(new GlScene());
    s->engine_ = std::make_unique<Engine>(EngineConfig{VANTREL_CONTENT_DIR});
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    o.msaa = 0;  // exact pixels for the checks
    o.gles = gles;
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    std::string firstError;
    if (!chosen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    s->renderer_ = createWindowRenderer(*s->engine_, o, firstError);
    if (!s->renderer_ && !chosen) {
        // Reached only when the variable was set a few lines above, so a driver chosen by the user
        // is neither replaced nor retried.
        unsetenv("SDL_VIDEODRIVER");
        std::string secondError;
        s->renderer_ = createWindowRenderer(*s->engine_, o, secondError);
        if (!s->renderer_) firstError += "; with the display: " + secondError;
    }
    if (!s->renderer_) {
        why = "no GL context: " + firstError;
        return nullptr;
    }
    s->engine_->provide<Renderer>(s->renderer_);
    return s;
}

// The engine drops its objects before its services, so the GL context outlives every mesh.
GlScene::~GlScene() = default;

std::string GlScene::load(const std::string& sceneJson) {
    Json j = Json::parse(sceneJson, nullptr, false);
    if (j.is_discarded()) return "fixture: not valid JSON";
    std::string err;
    engine_->scenes().loadJsonNow(j, "fixture", &err);
    return err;
}

void GlScene::frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(1.0f / 60);
}

void GlScene::grab() {
    std::string error;
    pixels_.clear();
    ASSERT_TRUE(renderer_->capturePixels(pixels_, w_, h_, error)) << error;
}

Color GlScene::at(int x, int y) const {
    // Four bytes a pixel, top row first: (1, 1) in a 320 wide picture starts at byte 1284. There
    // is no range check, so a grab must have succeeded and x and y must lie inside it.
    const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

bool reddish(Color c) { return c.r > c.g + 0.25f && c.r > c.b + 0.25f; }
bool greenish(Color c) { return c.g > c.r + 0.2f && c.g > c.b + 0.2f; }
bool bluish(Color c) { return c.b > c.r + 0.25f && c.b > c.g + 0.1f; }
float distance(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

}  // namespace vt::test
