#pragma once
// One frame's scene as the renderer sees it, gathered from the live render components of a world:
// every mesh renderer with its world matrix and bounds, each camera's view with what it can see,
// the sun, ambient light, fog and sky. Backends draw it; tests inspect it without a GPU.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace vt {

class World;
class Camera;
class Mesh;
class MeshRenderer;
class ParticleSystem;

struct RenderItem {
    const MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    Mat4 model;
    Vec3 center;  // world bounding sphere
    float radius = 0;
    int layer = 0;
    bool castShadows = true;
    bool receiveShadows = true;
};

struct ViewSetup {
    const Camera* camera = nullptr;
    Mat4 view, projection, viewProjection;
    Vec3 position, forward, right, up;
    float fieldOfView = 60, aspect = 1, nearClip = 0.3f, farClip = 1000;
    bool orthographic = false;
    float orthographicSize = 5;
    int x = 0, y = 0, width = 1, height = 1;  // pixels, bottom-left origin
    std::string clear = "sky";
    Color background;
    MaterialRef skybox;        // the sky this view shows: the camera's own, else the frame's
    std::vector<int> visible;  // indices into RenderFrame::items, in registration order
    std::vector<const ParticleSystem*> particles;
};

struct LightSetup {
    bool hasSun = false;
    Vec3 sunDirection{0.3f, -0.8f, 0.5f};  // where the light travels
    Color sunColor{0, 0, 0, 1};            // colour × intensity
    bool shadows = false;
    float shadowStrength = 0.7f;
    Color ambientSky{0.6f, 0.65f, 0.75f, 1};
    Color ambientGround{0.35f, 0.33f, 0.3f, 1};
};

struct FogSetup {
    bool enabled = false;
    Color color{0.8f, 0.88f, 0.95f, 1};
    float start = 60, end = 400;
};

struct RenderFrame {
    Vec2 screen;
    std::vector<RenderItem> items;
    std::vector<ViewSetup> views;  // in drawing order (camera depth)
    LightSetup light;
    FogSetup fog;
    MaterialRef skybox;  // never null
    float shadowDistance = 35;

    void clear();
};

// Gathers the frame for a screen of the given size (drawable pixels).
void buildRenderFrame(const World& world, Vec2 screen, RenderFrame& out);
// The sky colour looking in a world direction (the same formula as the sky shader, minus clouds).
Color skyColor(const Material& sky, Vec3 direction);
// The frustum test the builder uses: does the sphere touch the view volume of viewProjection?
bool sphereInFrustum(const Mat4& viewProjection, Vec3 center, float radius);

}  // namespace vt
