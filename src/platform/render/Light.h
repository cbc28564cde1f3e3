#pragma once
// Scene lights. A "directional" light shines along its object's forward (+z) axis, like the sun,
// and may cast shadows; an "ambient" light adds its colour evenly everywhere (on top of the sky's
// hemisphere ambient, see Sky). The first enabled directional light is the sun of the frame.
//   {"type": "Light", "lightType": "directional", "color": "#fff4e0", "intensity": 1.1, "shadows": true}
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vt {

class World;

class Light : public Component {
public:
    std::string lightType = "directional";  // "directional" or "ambient"
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    bool shadows = true;
    float shadowStrength = 0.7f;  // 0 = no darkening, 1 = black shadows

    bool directional() const { return lightType != "ambient"; }
    Vec3 direction() const;  // where the light travels, world space

protected:
    void onEnable() override;
    void onDisable() override;

public:
    ~Light() override;

private:
    World* registered_ = nullptr;
};

}  // namespace vt
