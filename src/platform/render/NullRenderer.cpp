/*
 * Stands in for a drawing backend when there is no screen: render() counts what the world holds,
 * notes the main camera and sky, and keeps the result as the latest record. The UI list is built
 * only with recordUi, and views are gathered only with detailed or a direct capture(), so the
 * default path stays cheap. Textures exist just as sizes and update counts under increasing ids.
 */
#include "platform/render/NullRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ProcessMemory.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Sky.h"

namespace vt {

NullRenderer::NullRenderer(Engine& engine, Vec2 screen) : Renderer(engine), screen_(screen) {
    // Headless there is no driver: the whole process is the game's own.
    engine.addReportSection("render", [] {
        return nlohmann::json{{"driver", "none (headless)"},
                              {"peak_memory_mb", peakResidentMegabytes()},
                              {"anonymous_memory_mb", anonymousResidentMegabytes()}};
    });
}

void NullRenderer::render() {
    World& world = engine_.world();
    RenderScene& scene = RenderScene::of(world);
    NullFrameRecord r;
    r.frame = engine_.frames();
    r.renderers = static_cast<int>(scene.renderers.size());
    r.cameras = static_cast<int>(scene.cameras.size());
    for (ParticleSystem* p : scene.particles)
        if (p->particleCount() > 0) {
            ++r.particleSystems;
            r.particles += p->particleCount();
        }
    Camera* main = Camera::main(world);
    if (Camera* c = main) {
        r.hasMainCamera = true;
        r.mainCameraName = c->gameObject().name();
        r.cameraPosition = c->transform().position();
        r.cameraRotation = c->transform().rotation();
        r.fieldOfView = c->fieldOfView;
    }
    Sky* sky = Sky::active(world);
    // The main camera's own skybox wins, then the active sky's, then the default one, so a name is
    // recorded even in a world with no camera.
    r.skybox = main && main->skybox ? main->skybox->name
                                    : (sky && sky->skybox ? sky->skybox->name : Sky::defaultSkybox()->name);
    if (recordUi) {
        buildUi(ui_);
        r.uiQuads = static_cast<int>(ui_.quads.size());
    }
    if (detailed) capture();
    record_ = std::move(r);
    stats_.frames++;
    // Read from record_, since r has just been moved from.
    stats_.renderers = record_.renderers;
    stats_.particles = record_.particles;
}

const RenderFrame& NullRenderer::capture() {
    buildRenderFrame(engine_.world(), screen_, frame_);
    stats_.views = static_cast<int>(frame_.views.size());
    stats_.visibleRenderers = 0;
    // Summed per view: a renderer seen by two cameras adds two, so the total can exceed the number
    // of live renderers.
    for (auto& v : frame_.views) stats_.visibleRenderers += static_cast<int>(v.visible.size());
    return frame_;
}

bool NullRenderer::capturePixels(std::vector<std::uint8_t>&, int&, int&, std::string& error) {
    error = "headless mode has no screen to capture";
    return false;
}

TextureId NullRenderer::createTexture(int width, int height, int channels, const std::uint8_t*, bool) {
    TextureId id = nextTexture_++;
    // The pixels are dropped. The update count starts at 0, so it covers only later updateTexture
    // calls.
    textures_[id] = {width, height, channels, 0};
    return id;
}

void NullRenderer::updateTexture(TextureId id, int width, int height, int channels, const std::uint8_t*) {
    auto it = textures_.find(id);
    // An id that createTexture did not hand out is ignored rather than added.
    if (it == textures_.end()) return;
    it->second.width = width;
    it->second.height = height;
    it->second.channels = channels;
    it->second.updates++;
}

}  // namespace vt
