#pragma once
// A prop that turns by its own speeds (degrees per frame) about its own x, y and z axes.
#include "platform/core/Component.h"

class csRotate : public vt::Behaviour {
public:
    float XRotateSpeed = 0;
    float YRotateSpeed = 0;
    float ZRotateSpeed = 0;

protected:
    void update() override;
};
