#pragma once
// Water spray: `SteamSpray` shows while a "stream" collider is inside this trigger volume.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class detectWaterSurface : public vt::Behaviour {
public:
    vt::Ref<vt::GameObject> SteamSpray;

protected:
    void onTriggerEnter(vt::Collider& other) override;
    void onTriggerExit(vt::Collider& other) override;
};
