/*
 * Gives a camera its view and projection matrices, maps world points to pixels and keeps the
 * world's list of live cameras up to date. Enabling adds the camera to the RenderScene list, and
 * disabling or destroying it takes it out. main searches that same list, so it finds only enabled
 * cameras.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderScene.h"
#include "platform/scene/Registry.h"

namespace vt {

VT_COMPONENT(Camera) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("orthographic", &Camera::orthographic);
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("clearFlags", &Camera::clearFlags);
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("skybox", &Camera::skybox);
    t.field("depth", &Camera::depth);
    t.field("cullingMask", &Camera::cullingMask);
    t.field("viewportX", &Camera::viewportX);
    t.field("viewportY", &Camera::viewportY);
    t.field("viewportW", &Camera::viewportW);
    t.field("viewportH", &Camera::viewportH);
}

Mat4 Camera::viewMatrix() const {
    // The world is left-handed like the scene files (x right, y up, z forward); GL looks down -z.
    Vec3 p = transform().position();
    Quat q = transform().rotation();
    // The -1 flips z: a point 5 units in front of the camera ends up at z = -5. The object's own
    // scale is left out, so scaling a camera doesn't change the view.
    Mat4 cameraToWorld = Mat4::trs(p, q, {1, 1, -1});
    return cameraToWorld.inverseAffine();
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // Keeps near above zero and far beyond near, whatever the fields hold, so the depth range
    // can't collapse to nothing.
    float n = std::max(1e-4f, nearClipPlane);
    float f = std::max(n + 1e-3f, farClipPlane);
    if (orthographic) {
        // orthographicSize is half the visible height: 5 with aspect 2 shows 20 by 10 units.
        float h = orthographicSize, w = h * aspect;
        return Mat4::ortho(-w, w, -h, h, n, f);
    }
    return Mat4::perspective(clampf(fieldOfView, 1, 179), aspect, n, f);
}

// Pixels count from the top left with y down, so a point straight ahead in an 800 by 600 view
// lands at (400, 300). The returned z is the distance along the view direction. Points behind the
// camera still get an x and y, so check that z is positive before using them.
Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 size) const {
    float aspect = size.y > 0 ? size.x / size.y : 1;
    Mat4 v = viewMatrix();
    Vec3 c = v.transformPoint(world);
    Mat4 p = projectionMatrix(aspect);
    float x = p.m[0] * c.x + p.m[4] * c.y + p.m[8] * c.z + p.m[12];
    float y = p.m[1] * c.x + p.m[5] * c.y + p.m[9] * c.z + p.m[13];
    float w = p.m[3] * c.x + p.m[7] * c.y + p.m[11] * c.z + p.m[15];
    if (std::fabs(w) < 1e-9f) w = 1e-9f;
    return {(x / w * 0.5f + 0.5f) * size.x, (0.5f - y / w * 0.5f) * size.y, -c.z};
}

Camera* Camera::main(World& world) {
    // The live cameras are few: cheaper than searching every object for the tag.
    for (Camera* c : RenderScene::of(world).cameras)
        if (c->gameObject().compareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::onEnable() {
    if (registered_) return;
    // Remembers the world it registered with, so removal goes to the same list, and a second
    // enable doesn't add the camera twice.
    registered_ = &world();
    RenderScene::add(RenderScene::of(*registered_).cameras, this);
}

void Camera::onDisable() {
    if (registered_) RenderScene::remove(RenderScene::of(*registered_).cameras, this);
    registered_ = nullptr;
}

// The list holds plain pointers, so a destroyed camera must not stay in it. Does nothing if
// onDisable has already run.
Camera::~Camera() { onDisable(); }

}  // namespace vt
