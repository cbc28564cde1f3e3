#pragma once
// The ghost switch of the settings panel, on its button: a click turns the "ghosts" setting on or
// off (RideKeeper.h) and the label says which. Off until the player turns it on.
//   {"type": "RideSettings", "label": "Canvas/settingPanel/Box/Ghost/Label"}
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vt {
class Text;
}

class RideSettings : public vt::Behaviour {
public:
    vt::Ref<vt::Text> label;

    void ToggleGhosts();
    bool ghostsOn() const;

protected:
    void start() override;

private:
    void show();
};
