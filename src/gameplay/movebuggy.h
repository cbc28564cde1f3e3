#pragma once
// The bike's trigger handler (on the bike's frame): a vehicle's "buggy" volume takes the bike on
// board and starts the vehicle along its path; a star ("star1".."star3") is picked up; a
// "nocrash" zone cancels a requested crash.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class movebuggy : public vt::Behaviour {
public:
    vt::Ref<vt::GameObject> bike;  // the rig's root, re-parented onto a vehicle

protected:
    void onTriggerEnter(vt::Collider& other) override;

private:
    void boardVehicle(vt::Collider& volume);
    void pickUpStar(vt::GameObject& star, int index);
};
