#pragma once
// On each wheel of the bike rig (a direct child of the rig's root, which carries the
// Motorcycle_Controller; the rear one is named "rear wheel"). Gives the level's special surfaces
// their effect: lift zones ("fan") and push-back zones ("fan2") push the frame every physics step
// while the wheel is inside, pipes ("pipe") turn see-through while the bike passes, and loose
// "Ground" pieces with their own rigid body give way after a wheel lands on them. Each wheel acts
// on its own, so a zone holding both wheels acts twice.
//   {"type": "Wheels", "pipeOrigMat": "materials/pipe", "pipeTranMat": "materials/pipe_glass"}
#include "platform/core/Component.h"
#include "platform/loop/Routine.h"
#include "platform/physics/Collision.h"
#include "platform/render/Material.h"

class Motorcycle_Controller;

class Wheels : public vt::Behaviour {
public:
    // Impulses on the frame per physics step and per wheel inside a zone (world axes).
    static constexpr vt::Vec3 kLift{0, 1, 0};
    static constexpr vt::Vec3 kLiftThrottle{0.1f, 1, 0};
    static constexpr vt::Vec3 kPushBack{-10, 0, 0};
    // A loose ground piece is released this long after the contact, and removed this long after.
    static constexpr float kReleaseDelay = 0.35f;
    static constexpr float kRemoveDelay = 2.0f;

    vt::MaterialRef pipeOrigMat;  // restored when the rear wheel leaves a pipe
    vt::MaterialRef pipeTranMat;  // applied when a wheel enters a pipe
    bool isFanOn = false;         // inside a lift zone
    bool isFanOn2 = false;        // inside a push-back zone
    bool countBool = true;        // kept for the scenes; the riding logic never reads it

    // Releases the touched loose piece after kReleaseDelay and destroys it kRemoveDelay later.
    vt::Routine unfreezeRigidbody(vt::Collision collision);

protected:
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(vt::Collider& other) override;
    void onTriggerExit(vt::Collider& other) override;
    void onCollisionEnter(const vt::Collision& collision) override;

private:
    Motorcycle_Controller* controller() const;
    void setPipeMaterial(vt::Collider& pipe, const vt::MaterialRef& m);
};
