#pragma once
// A component with one field of each kind the scene files know, for loader tests.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace vt::test {

class Recorder;

class Holder : public Behaviour {
public:
    Ref<GameObject> target;
    GameObject* self = nullptr;
    std::vector<Ref<GameObject>> targets;
    Ref<Recorder> recorder;
    float number = 1.5f;
    int count = 3;
    bool flag = false;
    std::string text = "hello";
    Vec3 offset{0, 1, 0};
    Color tint{1, 0, 0, 1};
};

}  // namespace vt::test
