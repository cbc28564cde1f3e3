#pragma once
// The player's bike: the component on the rig's root (tag "OurPlayer"). Every frame it gathers
// the controls, poses the rider's hips, counts flips, sets the engine pitch, carries out a
// requested crash once and offers the two restarts; every physics step it turns the controls into
// jump, boost, drive, brake and lean forces and probes the ground under the rear wheel.
// Per-frame pass: Motorcycle_Controller.cpp; physics step: Motorcycle_ControllerPhysics.cpp.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsTypes.h"

namespace vt {
class Collider;
class HingeJoint;
class ConfigurableJoint;
class ParticleSystem;
class ScreenTexture;
class Text;
class AudioSource;
}  // namespace vt

class Motorcycle_Controller : public vt::Behaviour {
public:
    // Scene fields and run-time state, in declaration order.
    vt::Ref<vt::GameObject> FF;
    vt::Ref<vt::GameObject> BF;
    vt::Ref<vt::GameObject> nosFillImage;
    vt::Ref<vt::GameObject> Particle1;
    bool forMobile = false;
    bool is2D = false;
    bool usingAccelerometer = false;
    vt::Ref<vt::GameObject> mobileButtons;
    vt::Ref<vt::ScreenTexture> throttleTexture;
    vt::Ref<vt::ScreenTexture> brakeTexture;
    vt::Ref<vt::ScreenTexture> leftTexture;
    vt::Ref<vt::ScreenTexture> rightTexture;
    float smooth = 0;
    int fig = 10;
    int fig2 = 10;
    vt::Ref<vt::Rigidbody> body;
    vt::Ref<vt::Rigidbody> frontFork;
    vt::Ref<vt::Rigidbody> rearFork;
    vt::Ref<vt::Rigidbody> frontWheel;
    vt::Ref<vt::Rigidbody> rearWheel;
    float speed = 60;
    float groundedWeightFactor = 20;
    float inAirRotationSpeed = 10;
    float wheelieStrength = 15;
    vt::Ref<vt::HingeJoint> leftHand;
    vt::Ref<vt::HingeJoint> rightHand;
    vt::Ref<vt::HingeJoint> leftFoot;
    vt::Ref<vt::HingeJoint> rightFoot;
    vt::Ref<vt::ConfigurableJoint> hips;
    vt::Vec3 leanBackwardTargetPosition;
    vt::Vec3 leanForwardTargetPosition;
    float leanSpeed = 2;
    vt::Ref<vt::ParticleSystem> dirt;
    vt::Ref<vt::ParticleSystem> backflipParticle;
    vt::Ref<vt::ParticleSystem> frontflipParticle;
    vt::Ref<vt::Text> scoreText;
    vt::Color scoreTextColor;
    vt::RaycastHit hit;
    bool onGround = false;
    bool inAir = false;
    vt::Ref<vt::AudioSource> audioSource;
    float pitch = 0;
    bool flip = false;
    bool accelerate = false;
    bool brake = false;
    bool left = false;
    bool right = false;
    bool leftORright = false;
    bool isJump = false;
    bool isAccBtn = false;
    bool isBrakeBtn = false;
    bool isLeftBtn = false;
    bool isRightBtn = false;
    bool isNos = false;
    float smoothX = 0;

    // Class-wide: one value for the whole run, untouched by scene loads.
    static inline vt::Ref<Motorcycle_Controller> instance;
    static inline bool crash = false;
    static inline bool isControllable = true;
    static inline int score = 0;
    static inline int bFlip = 0;
    static inline int fFlip = 0;
    static inline float NOS = 0;
    static inline bool crashed = false;
    static inline int BFlipAchievementCount = 0;
    static inline int FFlipAchievementCount = 0;

    // Clears the jump request; scheduled by name 0.1 s after each jump.
    void SetFalse();

    // The pieces of the per-frame pass, public so tests can drive one at a time.
    void gatherControls();
    void detectFlips();
    // The flip tests for a given roll angle (degrees, 0-360); detectFlips() passes the frame's.
    void detectFlipsAt(float z);
    void updateLeanPose(float dt);
    void updatePitchTarget(float dt);
    void carryOutCrash();
    void handleRestarts();

    // Pitch rules on their own (r = squared angular speed of the rear wheel).
    static float throttlePitch(float r, float speed, float dt);
    static float decayPitch(float pitch, float dt);

protected:
    void start() override;
    void update() override;
    void fixedUpdate() override;

private:
    void setUp();
    void setUpHud();
    void setUpCollisions();
    void setScoreText();
    void refillBoost();
    float boostFill() const;
    void setBoostFill(float v);
    float rollAngle() const;
    vt::Behaviour* followCamera() const;
    // Physics step pieces.
    void jumpStep();
    void boostStep(float dt);
    void leanByButtons(float dt);
    void leanByTilt(float dt);
    void groundProbe();
    void setRearWheelLocked(bool locked);

    // The rig's own colliders, which the ground probe passes through.
    std::vector<vt::Ref<vt::Collider>> ownColliders_;
    std::vector<vt::Collider*> probeSkip_;
    // The rear wheel's constraints as the scene set them; the brake adds the rotation lock to them.
    vt::RigidbodyConstraints rearWheelConstraints_ = vt::RigidbodyConstraints::None;
};
