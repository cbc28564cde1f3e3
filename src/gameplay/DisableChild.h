#pragma once
// Hides child 3 of its object when it starts (a bike shown without its rider in the garage).
#include "platform/core/Component.h"

class DisableChild : public vt::Behaviour {
protected:
    void start() override;
};
