#pragma once
// A prop that keeps its forward axis on the bike (the object tagged "OurPlayer", found at start).
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class lookat : public vt::Behaviour {
public:
    vt::Ref<vt::GameObject> target;  // its transform is the one looked at

protected:
    void start() override;
    void update() override;
};
