/*
 * Follows the live bike's frame through a scene and reports the result together with the
 * controller's class-wide score, flip and crash values. After install() has registered the system
 * and its callback, sample() updates the start, the last x and the peak speed. The pose hash is
 * worked out from the whole world only when section() is called.
 */
#include "riding/RidingReport.h"

#include <cstdio>
#include <cstring>

#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "riding/Motorcycle_Controller.h"

namespace {

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        auto* c = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    }
    // Hashes the bit pattern, so even 0.0 and -0.0 count as different.
    void f(float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        bytes(&u, sizeof u);
    }
};

// Parent first, then children in their stored order, so reordering siblings changes the hash even
// if no pose changed.
void hashTree(Fnv& fnv, const vt::GameObject& o) {
    fnv.bytes(o.name().data(), o.name().size());
    const vt::Vec3 p = o.transform().position();
    const vt::Quat q = o.transform().rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) fnv.f(v);
    for (const vt::Transform* c : o.transform().children()) hashTree(fnv, c->gameObject());
}

// Looked up afresh on each call, so sampling moves on to whichever bike is the current instance.
vt::Rigidbody* frameBody() {
    Motorcycle_Controller* mc = Motorcycle_Controller::instance.get();
    return mc ? mc->body.get() : nullptr;
}

}  // namespace

RidingReport& RidingReport::install(vt::Engine& engine) {
    RidingReport& r = engine.provide<RidingReport>(std::make_shared<RidingReport>(engine));
    engine.addReportSection("riding", [&r] { return r.section(); });
    return r;
}

// lastX_ needs no reset, because section() reads it only once haveStart_ is true again.
void RidingReport::sceneLoaded() {
    haveStart_ = false;
    topSpeed_ = 0;
}

void RidingReport::sample() {
    vt::Rigidbody* body = frameBody();
    // Without a bike the last values stand, so the report still shows the distance reached.
    if (!body) return;
    const vt::Vec3 p = body->position();
    if (!haveStart_) {
        haveStart_ = true;
        startX_ = p.x;
    }
    lastX_ = p.x;
    const float v = body->velocity().magnitude();
    if (v > topSpeed_) topSpeed_ = v;
}

std::uint64_t RidingReport::poseHash(const vt::World& world) {
    Fnv fnv;
    for (const vt::GameObject* root : world.roots()) hashTree(fnv, *root);
    return fnv.h;
}

nlohmann::json RidingReport::section() const {
    // Sixteen zero-padded hex digits plus the terminator.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(poseHash(engine_.world())));
    return {
        {"bike", haveStart_},
        {"distance", haveStart_ ? lastX_ - startX_ : 0.0f},
        {"top_speed", topSpeed_},
        {"score", Motorcycle_Controller::score},
        {"back_flips", Motorcycle_Controller::bFlip},
        {"front_flips", Motorcycle_Controller::fFlip},
        {"crashed", Motorcycle_Controller::crashed},
        {"controllable", Motorcycle_Controller::isControllable},
        {"pose_hash", hash},
    };
}
