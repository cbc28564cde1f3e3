#pragma once
// A particle effect on a scene object: dust behind the wheel, the boost flame, sparks, fireworks,
// smoke, water spray, a mine's explosion. Particles move in scaled time (they stand still while
// the game is paused) with their own seeded random numbers, so runs repeat exactly.
//   {"type": "ParticleSystem", "preset": "dust", "settings": {"rate": 40, "startColor": "#c8a878"}}
// "settings" overrides single values of the preset (names in ParticleParams.h).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/ParticleParams.h"

namespace vt {

class World;

class ParticleSystem : public Behaviour {
public:
    std::string preset;
    Json settings = Json::object();
    int seed = 0;

    struct Particle {
        Vec3 position;  // world space, or the object's space when not worldSpace
        Vec3 velocity;
        Color color;  // start colour
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
        float rotation = 0;  // degrees
        float spin = 0;
    };

    // Starts emitting from the beginning of a cycle (a no-op while already playing).
    void play();
    // Stops emitting; live particles fade out. With clear, they vanish too.
    void stop(bool clearParticles = false);
    void clear() { particles_.clear(); }
    // Emits n particles now, playing or not.
    void emit(int n);
    // Emitting, or a finished one-shot whose particles still live.
    bool isPlaying() const;
    bool isEmitting() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // The effective values (preset + settings); scripts may change them at run time.
    ParticleParams& params();
    const ParticleParams& params() const { return params_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Where particle positions live: identity for world space, else the object's matrix.
    Mat4 simulationToWorld() const;
    // Advances the simulation (the engine calls it every frame with the scaled delta time).
    void simulate(float dt);

    // Colour and size of a particle now.
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

public:
    ~ParticleSystem() override;

private:
    void resolveParams();
    void spawn(int n, Vec3 offset);
    float random01();
    float range(Vec2 r) { return r.x + (r.y - r.x) * random01(); }

    ParticleParams params_;
    bool resolved_ = false;
    bool playing_ = false;
    bool oneShotAlive_ = false;  // a non-looping cycle ended, particles still fading
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    std::uint32_t rng_ = 0;
    std::vector<Particle> particles_;
    World* registered_ = nullptr;
};

}  // namespace vt
