#pragma once
// What a particle effect looks like and how it moves. Presets (ParticlePresets.h) fill these in;
// a ParticleSystem's "settings" object overrides single values by the names below.
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/FieldCodec.h"

namespace vt {

struct ParticleParams {
    float duration = 1;   // seconds of one cycle
    bool looping = true;  // cycles again when one ends (else stops)
    bool playOnAwake = true;
    float rate = 10;            // particles per second while playing
    int burst = 0;              // particles at the start of every cycle
    Vec3 burstSpread{0, 0, 0};  // each cycle's burst centre moves up to this far (fireworks)
    Vec2 lifetime{0.6f, 1.2f};  // seconds, random in [min, max]
    Vec2 speed{1, 2};           // units per second along the emission direction
    Vec2 size{0.2f, 0.4f};      // start size (diameter), random in [min, max]
    float endSize = 1;          // size multiplier at the end of life
    Color startColor{1, 1, 1, 1};
    Color startColor2{1, 1, 1, 1};  // start colour is random between startColor and startColor2
    Color endColor{1, 1, 1, 0};
    bool additive = false;       // glowing (flames, sparks) instead of alpha-blended (smoke, dust)
    bool lit = true;             // alpha-blended particles take the scene's light; false for fire
    Vec3 gravity{0, 0, 0};       // acceleration, world units/s²
    float drag = 0;              // speed lost per second, as a fraction
    std::string shape = "cone";  // "cone" (around +y), "sphere", "point"
    float angle = 25;            // cone half-angle, degrees
    float radius = 0.1f;         // emission radius of the cone base or sphere
    Vec2 spin{0, 0};             // degrees per second, random in [min, max]
    float stretch = 0;           // streaks along the motion: length per unit of speed (sparks)
    int maxParticles = 200;
    bool worldSpace = true;        // particles stay where they were emitted (else move with the object)
    std::string texture = "soft";  // "soft" (round blob), "disc" (hard round), "square"

    // Applies the values named in `j`; false with `error` naming an unknown or bad key.
    bool apply(const Json& j, std::string& error);
};

}  // namespace vt
