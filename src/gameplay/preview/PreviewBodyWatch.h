#pragma once
// Developer scene support, on the rider's torso in the level preview: what the rider's body
// touching things means, reduced to what a ride check needs. The harmless kinds pass; "Finish"
// stops the controls; anything else (the ground, a wall, a hut plank) requests a crash, and water
// counts as one too.
#include "platform/core/Component.h"

class PreviewBodyWatch : public vt::Behaviour {
protected:
    void onTriggerEnter(vt::Collider& other) override;
    void onCollisionEnter(const vt::Collision& collision) override;

private:
    void touched(const vt::GameObject& other, bool boxCollider);
};
