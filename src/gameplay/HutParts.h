#pragma once
// A part of a hut: held in place (kinematic) until something tagged exactly "Player" runs into it,
// then it falls and tumbles under physics for good.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vt {
class Rigidbody;
}

class HutParts : public vt::Behaviour {
public:
    vt::Ref<vt::Rigidbody> rb;  // found at start

protected:
    void start() override;
    void onCollisionEnter(const vt::Collision& collision) override;
};
