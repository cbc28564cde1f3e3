#pragma once
// The level selection's PRACTICE switch, on its button: a click turns practice rides on or off
// for the levels chosen next (Practice::on; gameplay/PracticeRide.h) and the label says which.
// Off at start-up and never saved: the normal game is what a new run opens on.
//   {"type": "PracticeSwitch", "label": "Canvas/LevelSelctionPanel/Practice/Label"}
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vt {
class Text;
}

class PracticeSwitch : public vt::Behaviour {
public:
    vt::Ref<vt::Text> label;

    void TogglePractice();

protected:
    void start() override;

private:
    void show();
};
