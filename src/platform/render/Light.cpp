/*
 * Keeps an enabled light listed in its world's RenderScene. onEnable remembers the world it
 * registered with and onDisable leaves that same world's list, so repeating either call changes
 * nothing.
 */
#include "platform/render/Light.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderScene.h"
#include "platform/scene/Registry.h"

namespace vt {

VT_COMPONENT(Light) {
    t.field("lightType", &Light::lightType);
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("shadows", &Light::shadows);
    t.field("shadowStrength", &Light::shadowStrength);
}

Vec3 Light::direction() const { return transform().forward().normalized(); }

void Light::onEnable() {
    if (registered_) return;
    registered_ = &world();
    RenderScene::add(RenderScene::of(*registered_).lights, this);
}

void Light::onDisable() {
    if (registered_) RenderScene::remove(RenderScene::of(*registered_).lights, this);
    registered_ = nullptr;
}

// Takes a light destroyed while registered off the list, which holds its raw pointer.
Light::~Light() { onDisable(); }

}  // namespace vt
