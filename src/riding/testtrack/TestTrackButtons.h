#pragma once
// The test track's on-screen button handler: hold buttons set the bike's control flags while
// pressed and clear them on release; jump and boost request once. It finds the bike by the tag
// "OurPlayer" on every call, so a bike respawned at a checkpoint answers the next press.
// A developer stand-in until the level's own button dispatcher exists.
//   "onPress":   [{"target": "scripts", "component": "TestTrackButtons", "method": "Throttle", "arg": true}],
//   "onRelease": [{"target": "scripts", "component": "TestTrackButtons", "method": "Throttle", "arg": false}]
#include "platform/core/Component.h"

class Motorcycle_Controller;

class TestTrackButtons : public vt::Behaviour {
public:
    void Throttle(bool held);
    void Brake(bool held);
    void LeanBack(bool held);
    void LeanForward(bool held);
    void Jump(bool pressed);   // press requests a jump; the bike clears it itself
    void Boost(bool pressed);  // press engages the boost; it runs until the bar is empty

private:
    Motorcycle_Controller* bike() const;
};
