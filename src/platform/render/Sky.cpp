/*
 * Keeps enabled skies in their world's RenderScene list, where the last entry rules. Enabling
 * appends and disabling removes, so when the ruling sky goes, the one enabled before it takes
 * over. The registration block ties scene field names to members, and the default material serves
 * where no sky material is set.
 */
#include "platform/render/Sky.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderScene.h"
#include "platform/scene/Registry.h"

namespace vt {

VT_COMPONENT(Sky) {
    t.field("skybox", &Sky::skybox);
    t.field("ambientFromSky", &Sky::ambientFromSky);
    t.field("ambientSky", &Sky::ambientSky);
    t.field("ambientGround", &Sky::ambientGround);
    t.field("ambientIntensity", &Sky::ambientIntensity);
    t.field("fog", &Sky::fog);
    t.field("fogFromSky", &Sky::fogFromSky);
    t.field("fogColor", &Sky::fogColor);
    t.field("fogStart", &Sky::fogStart);
    t.field("fogEnd", &Sky::fogEnd);
    t.field("shadowDistance", &Sky::shadowDistance);
}

Sky* Sky::active(const World& world) {
    auto& list = RenderScene::of(world).skies;
    return list.empty() ? nullptr : list.back();
}

Sky& Sky::of(World& world) {
    if (Sky* s = active(world)) return *s;
    GameObject& o = world.createObject("Sky");
    return o.addComponent<Sky>();
}

MaterialRef Sky::defaultSkybox() {
    // Built on the first call; later calls return the same material.
    static MaterialRef m = [] {
        auto x = std::make_shared<Material>();
        x->name = "DefaultSky";
        x->shader = "sky";
        x->setColor("top", {0.22f, 0.47f, 0.82f, 1});
        x->setColor("horizon", {0.78f, 0.89f, 0.98f, 1});
        // Below the horizon: far fields in haze, so a level's edge never shows a void.
        x->setColor("bottom", {0.6f, 0.7f, 0.6f, 1});
        x->setColor("hills", {0.5f, 0.66f, 0.6f, 1});
        x->setColor("sun", {1, 0.96f, 0.85f, 1});
        x->setColor("clouds", {1, 1, 1, 1});
        x->setFloat("cloudCover", 0.35f);
        x->setFloat("hillHeight", 0.05f);
        return x;
    }();
    return m;
}

void Sky::onEnable() {
    if (registered_) return;
    // Remembered so that removal uses the list the sky was added to; being set also stops a second
    // entry.
    registered_ = &world();
    RenderScene::add(RenderScene::of(*registered_).skies, this);
}

void Sky::onDisable() {
    if (registered_) RenderScene::remove(RenderScene::of(*registered_).skies, this);
    registered_ = nullptr;
}

// After a normal disable registered_ is null and this does nothing; otherwise it takes the dying
// sky off the list.
Sky::~Sky() { onDisable(); }

}  // namespace vt
