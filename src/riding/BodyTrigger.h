#pragma once
// The rider's body (the torso of the rig, with its head and a slightly larger trigger sensor
// around both): what touching things means. Trigger entries, by the other object's tag, in order:
//   "Finish" (while no crash is requested)  the finish: progress, coins, result labels
//   "fan" "fan2" "nos" "buggy"              nothing
//   "pipe"                                  nothing through its box collider, else a crash
//   "water"                                 the level fails, no crash
//   "signal"                                a signal checkpoint is recorded
//   "signalLight" / "greenlight"            the light turns green
//   "stopper"                               the crash request is cleared
//   "Checkpoint" "stream"                   nothing
//   "star1" "star2" "star3"                 nothing (the bike picks stars up)
//   anything else (ground included)         a crash
// Collisions that begin with "stopper" (also stops the drive) or "nocrash" clear the crash request.
//   {"type": "BodyTrigger", "winTextColor": "#ffd24a", "crashTextColor": "#ff5a4a"}
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vt {
class AudioSource;
class Text;
}  // namespace vt

class BodyTrigger : public vt::Behaviour {
public:
    // Class-wide state: one value for the whole run, untouched by scene loads.
    static bool finish;  // the finish line was reached in the current level
    static int Star;     // stars picked up in the current attempt
    static vt::Ref<BodyTrigger> instance;
    // The coins the last finish paid (0 until a finish), for the run report.
    static int coinsAwarded;

    // Scene fields and run-time state, in declaration order.
    vt::Ref<vt::GameObject> LvlCompleteCam;
    vt::Ref<vt::GameObject> MainCam;
    std::string bonesCrackSound = "bone_crack";  // sound bank clip names
    std::string hitSound = "hit";
    std::string oohCrowdSound = "crowd_ooh";
    bool countBool = false;
    vt::Ref<vt::AudioSource> bonesCrackSC;
    vt::Ref<vt::AudioSource> hitSC;
    vt::Ref<vt::AudioSource> oohCrowdSC;
    vt::Ref<vt::Text> winText;
    vt::Ref<vt::Text> crashText;
    vt::Color winTextColor{1, 0.85f, 0.3f, 1};
    vt::Color crashTextColor{1, 0.35f, 0.3f, 1};
    bool nextLevel = false;
    int StarCount = 0;
    vt::Ref<vt::GameObject> GreenLight;
    vt::Ref<vt::GameObject> buggy;
    vt::Ref<vt::GameObject> Bike;

    // The coins a finish pays: stars + 200 per front flip + 300 per back flip + 2000 per level
    // number + 300 for at most 120 s ridden (200 beyond).
    static int finishCoins(int stars, int frontFlips, int backFlips, int level, float seconds);

protected:
    void start() override;
    void onTriggerEnter(vt::Collider& other) override;
    void onCollisionEnter(const vt::Collision& collision) override;

private:
    void finishSequence();
    void signalSequence(vt::GameObject& signal);
    void crashSequence();
    vt::AudioSource* addSound(const std::string& clip);
};
