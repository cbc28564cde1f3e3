/*
 * Builds a parameter set for each named particle look. Every builder begins with a default
 * ParticleParams and changes the fields it lists, so the rest follow the defaults in the struct.
 * particlePreset picks a builder by name and returns a fresh copy, which the caller can tune
 * without affecting other systems. The list of names is kept separately and must be changed
 * together with that lookup.
 */
#include "platform/render/ParticlePresets.h"

namespace vt {

namespace {

// At 28 a second and at most 1.2 s of life, about 34 particles are alive at once, well under the
// default cap of 200.
ParticleParams dust() {
    ParticleParams p;
    p.rate = 28;
    p.lifetime = {0.6f, 1.2f};
    p.speed = {0.6f, 1.8f};
    p.size = {0.25f, 0.5f};
    p.endSize = 2.6f;
    p.startColor = {0.72f, 0.6f, 0.45f, 0.55f};
    p.startColor2 = {0.62f, 0.52f, 0.4f, 0.45f};
    p.endColor = {0.75f, 0.68f, 0.58f, 0};
    p.gravity = {0, 0.4f, 0};
    p.drag = 1.6f;
    p.angle = 40;
    p.radius = 0.15f;
    p.spin = {-60, 60};
    return p;
}

ParticleParams boostFlame() {
    ParticleParams p;
    p.rate = 90;
    p.lifetime = {0.12f, 0.25f};
    p.speed = {3.5f, 5.5f};
    p.size = {0.22f, 0.32f};
    p.endSize = 0.35f;
    p.startColor = {1, 0.85f, 0.35f, 1};
    p.startColor2 = {1, 0.6f, 0.2f, 1};
    p.endColor = {0.9f, 0.15f, 0.05f, 0};
    p.additive = true;
    p.angle = 7;
    p.radius = 0.05f;
    p.maxParticles = 120;
    return p;
}

ParticleParams sparks() {
    ParticleParams p;
    p.looping = false;
    p.playOnAwake = false;
    // The cycle ends before the longest-lived spark does (0.6 s). isPlaying() stays true until the
    // last one is gone, but play() can already fire a new burst.
    p.duration = 0.5f;
    p.rate = 0;
    p.burst = 30;
    p.lifetime = {0.3f, 0.6f};
    p.speed = {4, 8};
    p.size = {0.05f, 0.08f};
    p.endSize = 0.6f;
    p.startColor = {1, 0.95f, 0.6f, 1};
    p.startColor2 = {1, 0.7f, 0.25f, 1};
    p.endColor = {1, 0.4f, 0.1f, 0};
    p.additive = true;
    p.gravity = {0, -9.81f, 0};
    p.angle = 60;
    // Streak length is this times the speed, so a spark leaving at 8 units/s starts 0.4 units
    // long.
    p.stretch = 0.05f;
    p.texture = "disc";
    return p;
}

ParticleParams fireworks() {
    ParticleParams p;
    // looping keeps its default of true, so once started this fires a new burst every 1.1 s.
    // Particles live up to 1.7 s, so at ordinary frame rates two bursts overlap, 220 particles at
    // most, within the cap of 600.
    p.duration = 1.1f;
    p.rate = 0;
    p.burst = 110;
    p.burstSpread = {6, 2.5f, 1};
    p.lifetime = {1.1f, 1.7f};
    p.speed = {4.5f, 6.5f};
    p.size = {0.12f, 0.16f};
    p.endSize = 0.5f;
    p.startColor = {1, 0.2f, 0.45f, 1};
    p.startColor2 = {0.2f, 0.65f, 1, 1};
    p.endColor = {1, 0.8f, 0.2f, 0};
    // Blended and unlit rather than added: the colours stay true against a bright day sky.
    p.lit = false;
    p.gravity = {0, -2.2f, 0};
    p.drag = 1.1f;
    p.shape = "sphere";
    p.radius = 0.05f;
    p.stretch = 0.035f;
    p.maxParticles = 600;
    p.playOnAwake = false;
    return p;
}

ParticleParams smoke() {
    ParticleParams p;
    p.rate = 9;
    p.lifetime = {2, 3.2f};
    p.speed = {0.5f, 1.1f};
    p.size = {0.5f, 0.8f};
    p.endSize = 3.2f;
    p.startColor = {0.45f, 0.45f, 0.47f, 0.6f};
    p.startColor2 = {0.35f, 0.35f, 0.37f, 0.5f};
    p.endColor = {0.6f, 0.6f, 0.62f, 0};
    p.gravity = {0, 0.5f, 0};
    p.drag = 0.6f;
    p.angle = 14;
    p.radius = 0.2f;
    p.spin = {-30, 30};
    return p;
}

ParticleParams waterSpray() {
    ParticleParams p;
    p.rate = 70;
    p.lifetime = {0.5f, 0.9f};
    p.speed = {5, 8};
    p.size = {0.15f, 0.3f};
    p.endSize = 2.6f;
    p.startColor = {0.85f, 0.95f, 1, 0.9f};
    p.startColor2 = {0.6f, 0.82f, 0.98f, 0.75f};
    p.endColor = {0.9f, 0.97f, 1, 0};
    p.gravity = {0, -9.81f, 0};
    p.angle = 18;
    p.radius = 0.1f;
    return p;
}

ParticleParams explosion() {
    ParticleParams p;
    p.looping = false;
    p.playOnAwake = false;
    // Longer than the longest particle life (1.1 s), so the burst has died out when the cycle
    // ends. Calls to play() before then are ignored.
    p.duration = 1.2f;
    p.rate = 0;
    p.burst = 70;
    p.lifetime = {0.45f, 1.1f};
    p.speed = {3, 9};
    p.size = {0.7f, 1.3f};
    p.endSize = 2.4f;
    p.startColor = {1, 0.95f, 0.6f, 1};
    p.startColor2 = {1, 0.5f, 0.1f, 1};
    p.endColor = {0.18f, 0.16f, 0.16f, 0};
    p.lit = false;  // fire is its own light
    p.gravity = {0, 1.2f, 0};
    p.drag = 2.8f;
    p.shape = "sphere";
    p.radius = 0.3f;
    p.spin = {-90, 90};
    p.maxParticles = 200;
    return p;
}

ParticleParams puff() {
    ParticleParams p;
    p.looping = false;
    p.playOnAwake = false;
    p.duration = 0.6f;
    p.rate = 0;
    p.burst = 24;
    p.lifetime = {0.4f, 0.8f};
    p.speed = {1.5f, 3};
    p.size = {0.15f, 0.3f};
    p.endSize = 0.2f;
    p.startColor = {1, 0.95f, 0.55f, 1};
    p.startColor2 = {1, 1, 1, 1};
    p.endColor = {1, 0.85f, 0.3f, 0};
    p.additive = true;
    p.drag = 2;
    p.shape = "sphere";
    p.radius = 0.2f;
    return p;
}

ParticleParams confetti() {
    ParticleParams p;
    p.looping = false;
    p.playOnAwake = false;
    p.duration = 2;
    p.rate = 0;
    p.burst = 90;
    p.lifetime = {1.5f, 2.5f};
    p.speed = {4, 7};
    p.size = {0.12f, 0.18f};
    p.endSize = 1;
    p.startColor = {1, 0.25f, 0.45f, 1};
    p.startColor2 = {0.2f, 0.7f, 1, 1};
    p.endColor = {1, 1, 1, 0};
    p.gravity = {0, -4, 0};
    // Drag balances the downward pull of 4 at about 3.3 units/s (4 / 1.2), so the pieces drift
    // down instead of gaining speed without limit.
    p.drag = 1.2f;
    p.angle = 35;
    p.spin = {-360, 360};
    p.texture = "square";
    return p;
}

}  // namespace

// Matching is exact and case-sensitive. An empty name gives the defaults, while an unknown one
// gives nullopt so that the caller can report it.
std::optional<ParticleParams> particlePreset(const std::string& name) {
    if (name.empty() || name == "default") return ParticleParams{};
    if (name == "dust") return dust();
    if (name == "boostFlame") return boostFlame();
    if (name == "sparks") return sparks();
    if (name == "fireworks") return fireworks();
    if (name == "smoke") return smoke();
    if (name == "waterSpray") return waterSpray();
    if (name == "explosion") return explosion();
    if (name == "puff") return puff();
    if (name == "confetti") return confetti();
    return std::nullopt;
}

// Leaves out "default", which particlePreset also accepts. The static list is built on the first
// call, and the reference stays valid afterwards.
const std::vector<std::string>& particlePresetNames() {
    static const std::vector<std::string> names{"dust",       "boostFlame", "sparks", "fireworks", "smoke",
                                                "waterSpray", "explosion",  "puff",   "confetti"};
    return names;
}

}  // namespace vt
