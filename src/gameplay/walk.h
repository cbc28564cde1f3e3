#pragma once
// A walking figure that stops (the animator's bool "idle") once it meets a "switch" volume.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vt {
class Animator;
}

class walk : public vt::Behaviour {
public:
    vt::Ref<vt::Animator> biker;

protected:
    void onTriggerEnter(vt::Collider& other) override;
};
