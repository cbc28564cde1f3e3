#pragma once
// Ready-made particle looks: "dust", "boostFlame", "sparks", "fireworks", "smoke", "waterSpray",
// "explosion", "puff" (a pick-up's sparkle), "confetti". Emission points along the object's +y.
#include <optional>
#include <string>
#include <vector>

#include "platform/render/ParticleParams.h"

namespace vt {

std::optional<ParticleParams> particlePreset(const std::string& name);
const std::vector<std::string>& particlePresetNames();

}  // namespace vt
