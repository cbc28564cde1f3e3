#pragma once
// Developer keys of the test track: LeftShift or N engages the boost, F1 switches between the
// chase view and the side view. (Arrows/WASD, Space, R and C are the bike's own controls.)
// The camera switch also flips the bike's `is2D`, so a crash retargets the camera in use.
#include "platform/core/Component.h"

class Motorcycle_Controller;

class TestTrackKeys : public vt::Behaviour {
public:
    // Depth of the side view's camera (it looks along +z at the riding plane).
    float sideDepth = -14;

    // Switches the main camera to the other follow component, keeping its target.
    void ToggleCamera();

protected:
    void update() override;

private:
    Motorcycle_Controller* bike() const;
};
