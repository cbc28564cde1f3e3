/*
 * Emits, moves and retires the particles of one effect. The parameters are worked out on first use
 * from the preset and then the settings; play() starts a cycle, and update() passes the frame time
 * to simulate(), which emits, rolls cycles over, integrates and removes the dead. Random draws
 * share one seeded state, so adding or reordering a draw changes everything after it. While
 * enabled, the system is listed in the world's RenderScene, and it must leave that list before it
 * is destroyed.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/render/ParticlePresets.h"
#include "platform/render/RenderScene.h"
#include "platform/scene/Registry.h"

namespace vt {

VT_COMPONENT(ParticleSystem) {
    t.field("preset", &ParticleSystem::preset);
    t.field("settings", &ParticleSystem::settings);
    t.field("seed", &ParticleSystem::seed);
    t.method("Play", &ParticleSystem::play);
    t.method("Stop", &ParticleSystem::stop);
    t.method("Clear", &ParticleSystem::clear);
    t.method("Emit", &ParticleSystem::emit);
}

void ParticleSystem::resolveParams() {
    resolved_ = true;
    auto base = particlePreset(preset);
    if (!base) {
        log().write("RENDER: " + gameObject().path() + ": unknown particle preset '" + preset + "', using the default");
        base = ParticleParams{};
    }
    params_ = *base;
    std::string error;
    // Settings go onto a copy because apply() writes as it goes: one bad key drops all the
    // settings and keeps the plain preset.
    ParticleParams tuned = params_;
    if (tuned.apply(settings, error))
        params_ = tuned;
    else
        log().write("RENDER: " + gameObject().path() + ": " + error);
    rng_ = 0x9E3779B9u ^ (static_cast<std::uint32_t>(seed) * 2654435761u);
    // Xorshift never leaves a zero state, so every draw would then be 0.
    if (rng_ == 0) rng_ = 1;
}

ParticleParams& ParticleSystem::params() {
    if (!resolved_) resolveParams();
    return params_;
}

float ParticleSystem::random01() {
    // xorshift32: cheap, seeded, the same on every machine.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::awake() { params(); }

void ParticleSystem::onEnable() {
    if (!registered_) {
        registered_ = &world();
        RenderScene::add(RenderScene::of(*registered_).particles, this);
    }
    if (params().playOnAwake) play();
}

void ParticleSystem::onDisable() {
    playing_ = false;
    oneShotAlive_ = false;
    particles_.clear();
    if (registered_) RenderScene::remove(RenderScene::of(*registered_).particles, this);
    registered_ = nullptr;
}

ParticleSystem::~ParticleSystem() {
    // Covers destruction without a prior onDisable(), which would otherwise leave a dangling
    // pointer in the scene's list.
    if (registered_) RenderScene::remove(RenderScene::of(*registered_).particles, this);
}

void ParticleSystem::play() {
    if (playing_) return;
    params();
    playing_ = true;
    oneShotAlive_ = false;
    cycleTime_ = 0;
    emitDebt_ = 0;
    if (params_.burst > 0) spawn(params_.burst, {});
}

// Without clearParticles, the living particles keep moving until they expire, although isPlaying()
// is false at once.
void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    oneShotAlive_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::emit(int n) {
    if (n <= 0) return;
    params();
    spawn(n, {});
}

bool ParticleSystem::isPlaying() const { return playing_ || (oneShotAlive_ && !particles_.empty()); }

Mat4 ParticleSystem::simulationToWorld() const {
    if (params_.worldSpace) return Mat4{};
    return transform().localToWorld();
}

void ParticleSystem::spawn(int n, Vec3 offset) {
    const ParticleParams& p = params_;
    const int room = p.maxParticles - static_cast<int>(particles_.size());
    // Particles over the cap are dropped, not queued: with 190 of 200 alive, a burst of 24 yields
    // 10.
    n = std::min(n, room);
    if (n <= 0) return;
    const bool world = p.worldSpace;
    Mat4 toWorld = world ? transform().localToWorld() : Mat4{};
    Quat rot = world ? transform().rotation() : Quat{};
    const float cosMax = std::cos(clampf(p.angle, 0, 180) * kDeg2Rad);
    for (int i = 0; i < n; ++i) {
        Vec3 dir, pos;
        if (p.shape == "cone") {
            // Uniform over the spherical cap around +y, from a disc of the given radius.
            float z = 1 - random01() * (1 - cosMax);
            // Equal steps in z cover equal areas of a sphere, so this is even over the cap. An
            // angle of 60 gives cosMax 0.5 and z between 0.5 and 1.
            float ph = random01() * 2 * kPi;
            float s = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {s * std::cos(ph), z, s * std::sin(ph)};
            // The square root spreads points evenly over the disc; a plain random radius would
            // crowd the centre.
            float rr = p.radius * std::sqrt(random01());
            float pa = random01() * 2 * kPi;
            pos = {rr * std::cos(pa), 0, rr * std::sin(pa)};
        } else {
            float z = random01() * 2 - 1;
            float ph = random01() * 2 * kPi;
            float s = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {s * std::cos(ph), z, s * std::sin(ph)};
            // The cube root does the same for a ball's volume: a draw of 0.125 lands at half the
            // radius.
            pos = p.shape == "sphere" ? dir * (p.radius * std::cbrt(random01())) : Vec3{};
        }
        pos += offset;
        Particle q;
        q.position = world ? toWorld.transformPoint(pos) : pos;
        // Only the rotation is applied, so the object's scale does not alter the speed.
        q.velocity = (world ? rot * dir : dir) * range(p.speed);
        float t = random01();
        q.color = {p.startColor.r + (p.startColor2.r - p.startColor.r) * t,
                   p.startColor.g + (p.startColor2.g - p.startColor.g) * t,
                   p.startColor.b + (p.startColor2.b - p.startColor.b) * t,
                   p.startColor.a + (p.startColor2.a - p.startColor.a) * t};
        // The floor keeps colorOf() and sizeOf() from dividing by zero.
        q.lifetime = std::max(1e-3f, range(p.lifetime));
        q.size = range(p.size);
        q.rotation = random01() * 360;
        q.spin = range(p.spin);
        particles_.push_back(q);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    const ParticleParams& p = params();
    if (playing_) {
        cycleTime_ += dt;
        if (p.rate > 0) {
            // Carries fractions between steps: a rate of 28 at 60 steps a second adds about 0.47
            // each time, so the third step emits one particle and keeps 0.4.
            emitDebt_ += p.rate * dt;
            int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            spawn(n, {});
        }
        // A long step may cross several cycles: from 0, a step of 2.5 s with a duration of 1.1
        // fires two bursts and leaves 0.3.
        while (cycleTime_ >= p.duration && playing_) {
            if (p.looping) {
                cycleTime_ -= p.duration;
                if (p.burst > 0) {
                    Vec3 off{(random01() * 2 - 1) * p.burstSpread.x, (random01() * 2 - 1) * p.burstSpread.y,
                             (random01() * 2 - 1) * p.burstSpread.z};
                    spawn(p.burst, off);
                }
            } else {
                playing_ = false;
                oneShotAlive_ = true;
            }
        }
    }
    if (particles_.empty()) return;
    Vec3 g = p.gravity;
    // Gravity is given in world axes, but these velocities are in the object's frame.
    if (!p.worldSpace) g = transform().rotation().inverse() * g;
    // Exponential decay makes two half steps damp exactly as much as one full step.
    const float damp = p.drag > 0 ? std::exp(-p.drag * dt) : 1.0f;
    for (Particle& q : particles_) {
        q.age += dt;
        q.velocity = (q.velocity + g * dt) * damp;
        q.position += q.velocity * dt;
        q.rotation += q.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& q) { return q.age >= q.lifetime; });
    if (particles_.empty()) oneShotAlive_ = false;
}

Color ParticleSystem::colorOf(const Particle& q) const {
    float t = clampf(q.age / q.lifetime, 0, 1);
    const Color& e = params_.endColor;
    return {q.color.r + (e.r - q.color.r) * t, q.color.g + (e.g - q.color.g) * t, q.color.b + (e.b - q.color.b) * t,
            q.color.a + (e.a - q.color.a) * t};
}

float ParticleSystem::sizeOf(const Particle& q) const {
    float t = clampf(q.age / q.lifetime, 0, 1);
    // A size of 0.5 with endSize 2.6 is 0.9 at half life: 0.5 * (1 + 1.6 * 0.5).
    return q.size * (1 + (params_.endSize - 1) * t);
}

void ParticleSystem::update() { simulate(engine().time().deltaTime()); }

}  // namespace vt
