#pragma once
// Plays an animator controller (AnimatorController.h) on its object: UI notices that pop in on a
// trigger, showroom bikes driving in, a figure walking while a bool is set. Enabling the animator
// starts it over from the default state with cleared parameters; while disabled it holds still.
//   {"type": "Animator", "controller": "animations/checkpoint_notice"}
//   animator.setTrigger("isChk");  animator.setBool("walk", true);
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/AnimatorController.h"

namespace vt {

class Animator : public Behaviour {
public:
    AnimatorControllerRef controller;
    float speed = 1;
    bool unscaledTime = false;  // keeps playing while the game is paused (menus)

    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    // Jumps to a state and plays it from its start.
    void play(const std::string& state);

    // The state playing, "" without a controller.
    std::string currentState() const;
    float stateTime() const { return time_; }
    // Advances by dt seconds and applies the pose (the engine calls it every frame).
    void step(float dt);

protected:
    void onEnable() override;
    void update() override;

private:
    bool known(const std::string& name, const char* kind) const;
    void enter(int state);
    void apply();
    GameObject* target(std::size_t track);

    int state_ = -1;
    float time_ = 0;
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
    std::vector<Ref<GameObject>> targets_;
    std::vector<bool> resolved_;
};

}  // namespace vt
