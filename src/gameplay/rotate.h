#pragma once
// A spinning prop: 1 degree per frame about its own z axis.
#include "platform/core/Component.h"

class rotate : public vt::Behaviour {
protected:
    void update() override;
};
