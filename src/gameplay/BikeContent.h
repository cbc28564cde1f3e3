#pragma once
// One child of BikesToEnable: the rig of one bike, built only when the level picks it, so the
// gameplay scene builds one rig however many bikes exist (each is some 45 objects with bodies,
// joints, colliders and meshes).
//   {"name": "Bike 4", "active": false, "components": [{"type": "BikeContent",
//    "bike": {"template": "templates/bike4.json", "name": "Bike 4", "position": [0, 0, 0]}}]}
// `bike` is the rig's entry as the scene would hold it; it is built at the top of the scene, in
// the stead of this placeholder, which goes.
#include "platform/core/Component.h"
#include "platform/scene/FieldCodec.h"

namespace vt {
class GameObject;
}

class BikeContent : public vt::Behaviour {
public:
    vt::Json bike;

    // Builds the rig and removes the placeholder (out of its parent at once, destroyed at the end
    // of the frame). Null, with a log line, when the rig cannot be built; the placeholder stays.
    vt::GameObject* build();
    bool built() const { return built_; }

private:
    bool built_ = false;
};
