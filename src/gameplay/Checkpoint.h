#pragma once
// A checkpoint trigger volume: the last one the rider passed is remembered class-wide, and after a
// crash `Reset()` puts a fresh copy of the bike there without reloading the scene.
//
//   {"type": "Checkpoint", "motorcycleTemplate": "templates/bike0.json",
//    "objectToChangeColor": "Checkpoints/CP1/Flag"}
// The template is a template file, or a whole template instance entry when the scene's bike needs
// overrides (references to the scene's HUD, say):
//   "motorcycleTemplate": {"template": "templates/bike0.json",
//                          "overrides": {".": {"Motorcycle_Controller": {"mobileButtons": "/HUD/Buttons"}}}}
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldCodec.h"

namespace vt {
class MeshRenderer;
class AudioSource;
class Collider;
}  // namespace vt

class Checkpoint : public vt::Behaviour {
public:
    // Scene fields.
    vt::Json motorcycleTemplate;  // the bike to respawn (its root must be tagged "OurPlayer")
    std::string tagToCheck = "Player";
    vt::Color activatedColor{0, 1, 0, 1};
    vt::Ref<vt::MeshRenderer> objectToChangeColor;
    vt::Ref<vt::AudioSource> audioSource;  // found on this object at start

    // Class-wide state, surviving scene loads.
    // The checkpoint reached last; it counts as reached only while its object exists (a scene
    // reload leaves it empty). Its transform is the respawn point.
    static vt::Ref<vt::GameObject> lastPoint;
    // The bike template to respawn: each checkpoint writes its own at start, the last one wins.
    static vt::Json moto;
    // Motorcycle_Controller::score when lastPoint was reached.
    static int scoreAtLastPoint;

    // A fresh copy of `moto` at lastPoint (identity rotation, scene root), and the score of that
    // moment restored. Returns the new rig, or null (with a log line) when there is no live
    // checkpoint or the template cannot be built.
    static vt::GameObject* Reset();

protected:
    void start() override;
    void onTriggerEnter(vt::Collider& other) override;
};
