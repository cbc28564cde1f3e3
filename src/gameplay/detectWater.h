#pragma once
// Logs "Collided With Water" when it runs into a mesh collider whose physics material is "water".
#include "platform/core/Component.h"

class detectWater : public vt::Behaviour {
protected:
    void onCollisionEnter(const vt::Collision& collision) override;
};
