#pragma once
// The progress strip: markers for the bike, the three stars and the finish flag, laid along a
// line in a part of the world only the strip's own camera sees. Each marker takes the x of its
// real object (keeping its own y and z); the bike's marker follows every frame, and a star's
// marker goes away once the star is taken (or was taken before a continue from a checkpoint).
//   {"type": "CheckPointMap", "MPlayer": "Map/Bike", "MStar1": "Map/Star1", "Mstar2": "Map/Star2",
//    "Mstar3": "Map/Star3", "MFlagTransform": "Map/Flag", "mapCamera": "Map/Camera"}
// The real objects are found at start by their tags: "BikeBody", "star1".."star3", "Finish".
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace vt {
class Camera;
}

class CheckPointMap : public vt::Behaviour {
public:
    // Real objects, found at start.
    vt::Ref<vt::GameObject> Player;
    vt::Ref<vt::GameObject> star1;
    vt::Ref<vt::GameObject> star2;
    vt::Ref<vt::GameObject> star3;
    vt::Ref<vt::GameObject> FlagTransform;
    // Markers, set in the scene.
    vt::Ref<vt::GameObject> MPlayer;
    vt::Ref<vt::GameObject> MStar1;
    vt::Ref<vt::GameObject> Mstar2;
    vt::Ref<vt::GameObject> Mstar3;
    vt::Ref<vt::GameObject> MFlagTransform;
    // Optional: the strip's orthographic camera, centred on the markers at start so the strip
    // spans the whole course.
    vt::Ref<vt::Camera> mapCamera;

protected:
    void start() override;
    void update() override;

private:
    void fitCamera();
};
