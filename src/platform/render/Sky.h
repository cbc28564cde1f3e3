#pragma once
// The scene's look around the objects: the sky background, ambient light, fog and shadow reach.
// One per scene (the last one enabled rules); game code switches skies at run time by setting
// `skybox` (a material with shader "sky"):
//   Sky::of(world()).skybox = SeaSkyBox;
// Sky material values (Material::colors / floats): top, horizon, bottom, sun, clouds, hills
// colours; sunSize, cloudCover, hillHeight, horizonBlend numbers. Scene JSON:
//   {"type": "Sky", "skybox": "materials/sky_day", "fogEnd": 250}
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace vt {

class World;

class Sky : public Component {
public:
    MaterialRef skybox;  // null = the default day sky
    // Hemisphere ambient: light from above and from below. With ambientFromSky they follow the
    // sky's colours, so a sky switch relights the scene coherently.
    bool ambientFromSky = true;
    Color ambientSky{0.62f, 0.7f, 0.85f, 1};
    Color ambientGround{0.38f, 0.35f, 0.32f, 1};
    float ambientIntensity = 1;
    bool fog = true;
    bool fogFromSky = true;  // fog takes the sky's horizon colour
    Color fogColor{0.75f, 0.85f, 0.95f, 1};
    float fogStart = 60;
    float fogEnd = 400;
    float shadowDistance = 35;  // shadows are drawn this far from the camera

    // The sky ruling `world`: the last enabled one, or none.
    static Sky* active(const World& world);
    // The ruling sky, made on a new object "Sky" when the scene has none.
    static Sky& of(World& world);
    // The material drawn when a scene has no sky material.
    static MaterialRef defaultSkybox();

protected:
    void onEnable() override;
    void onDisable() override;

public:
    ~Sky() override;

private:
    World* registered_ = nullptr;
};

}  // namespace vt
