#pragma once
// A camera on a scene object. It looks along the object's forward (+z) axis with +y up. Every
// enabled camera on an active object draws, in order of `depth` (lowest first); the first one
// usually clears with the sky. Game code finds the main camera through World::mainCamera()
// (the active object tagged "MainCamera").
//   {"type": "Camera", "fieldOfView": 50, "farClipPlane": 400, "clearFlags": "sky"}
// A camera may bring its own sky material ("skybox"); otherwise it shows the scene's Sky.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace vt {

class World;

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    // "sky" (the scene's sky), "color" (backgroundColor), "depth" (keep colour, clear depth),
    // "nothing".
    std::string clearFlags = "sky";
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    MaterialRef skybox;  // this camera's own sky (a garage backdrop); null = the scene's Sky
    float depth = 0;
    int cullingMask = -1;  // layers drawn, bit per layer
    // Part of the screen, normalised 0..1 from the bottom-left: [x, y, w, h].
    float viewportX = 0, viewportY = 0, viewportW = 1, viewportH = 1;

    // GL-style view matrix (camera space looks down -z) and projection for an aspect ratio.
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    // Screen point (pixels, top-left origin) of a world point; z = distance along the view.
    Vec3 worldToScreenPoint(Vec3 world, Vec2 screenSize) const;

    // The enabled camera on an active object tagged "MainCamera", else none.
    static Camera* main(World& world);

protected:
    void onEnable() override;
    void onDisable() override;

public:
    ~Camera() override;

private:
    World* registered_ = nullptr;
};

}  // namespace vt
