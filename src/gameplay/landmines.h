#pragma once
// A land mine: any collider whose tag contains "Player" entering its trigger volume crashes the
// bike, shows the blast (child 0), removes the mine's body (child 1) a quarter second later, fails
// the level and plays the explosion (child 1 of "AudioSources"). Every entry does this again; the
// level controller keeps a repeated failure to one.
#include "platform/core/Component.h"

class landmines : public vt::Behaviour {
protected:
    void onTriggerEnter(vt::Collider& other) override;

private:
    bool bodyRemoved_ = false;  // the body's removal is scheduled (child indices shift once it is gone)
};
