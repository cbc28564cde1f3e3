// How the bike feels, ridden headless with the real physics and scripted input on the flat and ramp
// fixtures. Each figure has a margin over what the game needs (in the test names).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "SceneTestContext.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Image.h"
#include "riding/Motorcycle_Controller.h"
#include "riding/SmoothFollow.h"

namespace vt::test {

// Stands in for the rider's body trigger (later work): the head touching the ground asks for the
// crash.
class HeadOnGround : public Behaviour {
public:
    int touches = 0;

protected:
    // Counts contacts as they begin, not the frames they last. Setting `crash` is only the
    // request; the tests watch `crashed` to see that the controller has acted on it.
    void onCollisionEnter(const Collision& c) override {
        GameObject* other = c.gameObject.get();
        if (other && other->compareTag("Ground")) {
            ++touches;
            Motorcycle_Controller::crash = true;
        }
    }
};

}  // namespace vt::test

VT_COMPONENT(vt::test::HeadOnGround) {}

namespace vt::test {
namespace {

using MC = Motorcycle_Controller;
// Both lips have to follow the scene geometry. The flip test starts its lean 0.8 m before the lip
// and accepts a landing only more than 20 m past it.
constexpr double kLipX = 157.64;       // ramp.json: the kicker's lip
constexpr double kTrackLipX = 247.86;  // testtrack.json: the big kicker's lip

// Brings an angle of 0..360 to -180..180, so 350 becomes -10. Without this a slightly lowered nose
// would read as almost a full turn and break the limits on worst roll.
float signedRoll(const MC& b) {
    float z = b.body->gameObject().transform().eulerAngles().z;
    return z > 180 ? z - 360 : z;
}

// Common base of the rides: SetUp clears the controller's statics, a start method loads a scene,
// and the test then drives the bike with hold and release while it steps the context frame by
// frame.
class Ride : public ::testing::Test {
protected:
    void SetUp() override {
        MC::instance.reset();
        MC::score = 0;
        MC::crash = MC::crashed = false;
        MC::isControllable = true;
        input = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
        ASSERT_NE(input, nullptr);
    }
    void start(const std::string& fixture) { started(ctx.loadFixture(fixture)); }
    void startJson(const std::string& json) { started(ctx.loadJson(json)); }
    // The order matters: the scene loads, one frame runs so that the controller can set
    // `instance`, and only then are the bike and its head looked up. The head gets its ground
    // detector here, so it is in place before the test rides.
    void started(const std::string& error) {
        ASSERT_EQ(error, "");
        ctx.runFrames(1);
        bike = MC::instance.get();
        ASSERT_NE(bike, nullptr);
        GameObject* headObj = ctx.find("Bike/Rider/Torso/Head");
        ASSERT_NE(headObj, nullptr);
        head = &headObj->addComponent<HeadOnGround>();
    }
    // The event is stamped for the next frame, so it takes effect with the following runFrames.
    // The key then stays down until release.
    void hold(Key k) { input->keyDown(k, input->nextFrame()); }
    void release(Key k) { input->keyUp(k, input->nextFrame()); }
    float speed() const { return bike->body->velocity().x; }
    float x() const { return bike->body->position().x; }
    // Height of the wheel centres, not of their lowest points: on ground at height 0, a wheel of
    // radius 0.3 that just touches reads 0.3.
    float lowestWheel() const { return std::min(bike->rearWheel->position().y, bike->frontWheel->position().y); }

    SceneTestContext ctx;
    // This and the two pointers below are not owned here; they point into what ctx runs and are
    // good only while its objects live.
    ScriptedInput* input = nullptr;
    MC* bike = nullptr;
    HeadOnGround* head = nullptr;
};

class ThrottleRide : public Ride, public ::testing::WithParamInterface<const char*> {};

TEST_P(ThrottleRide, FullThrottleReaches12InUnder3Point2SecondsAndRides200mUpright) {
    const std::string scene = GetParam();
    // The test track is a scene of its own, while other names are files in the feel fixtures
    // folder.
    if (scene == "testtrack")
        started(ctx.loadScene(scene));
    else
        start("riding/feel/fixtures/" + scene + ".json");
    hold(Key::UpArrow);
    const float x0 = x();
    double t = 0;
    double reached = -1;
    float worstRoll = 0;
    // Stops at 200 m or after 30 s, whichever comes first; the distance check below tells the two
    // apart.
    while (x() - x0 < 200 && t < 30) {
        ctx.runFrames(1);
        t += ctx.frameTime();
        if (reached < 0 && speed() >= 12) reached = t;
        // Takes the roll without its sign, so tipping back and tipping forward count alike.
        worstRoll = std::max(worstRoll, std::abs(signedRoll(*bike)));
    }
    RecordProperty("seconds_to_12", std::to_string(reached));
    RecordProperty("worst_roll_200m", std::to_string(worstRoll));
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, 3.2);
    EXPECT_GE(x() - x0, 200);
    EXPECT_LT(worstRoll, 25) << "never near tipping";
    EXPECT_FALSE(MC::crashed);
    EXPECT_EQ(head->touches, 0);
}

INSTANTIATE_TEST_SUITE_P(FlatAndTrack, ThrottleRide, ::testing::Values("flat", "testtrack"));

TEST_F(Ride, BoostRaisesTopSpeedByHalfAndWheelsStayAboveTheGround) {
    start("riding/feel/fixtures/flat.json");
    hold(Key::UpArrow);
    ctx.runSeconds(6);
    const float top = speed();
    // Another second at full throttle may change the speed by no more than 0.3. Otherwise the
    // boost would be measured against a bike that is still gaining speed.
    ctx.runSeconds(1);
    EXPECT_NEAR(speed(), top, 0.3f) << "top speed reached";
    ctx.find("HUD/Boost Bar/Fill")->getComponent<Image>()->fillAmount = 1;
    bike->isNos = true;
    float boosted = 0, lowest = 10;
    // Runs until the controller ends the boost, sampling each frame because the highest speed and
    // the lowest wheel may fall on different frames.
    while (bike->isNos) {
        ctx.runFrames(1);
        boosted = std::max(boosted, speed());
        lowest = std::min(lowest, lowestWheel());
    }
    // A jump at boost speed, landing on the flat.
    bike->isNos = true;
    ctx.find("HUD/Boost Bar/Fill")->getComponent<Image>()->fillAmount = 1;
    // Gives the second boost time to bring the bike up to speed before the jump.
    ctx.runSeconds(1);
    bike->isJump = true;
    for (int i = 0; i < 180; ++i) {
        ctx.runFrames(1);
        lowest = std::min(lowest, lowestWheel());
    }
    RecordProperty("top_speed", std::to_string(top));
    RecordProperty("boost_top_speed", std::to_string(boosted));
    RecordProperty("lowest_wheel_centre", std::to_string(lowest));
    EXPECT_GT(top, 18);
    // Relative to the measured top speed: a top of 20 has to become at least 30.
    EXPECT_GE(boosted, 1.5f * top);
    EXPECT_GT(lowest, 0.22f) << "wheel radius 0.3: never more than 8 cm into the ground";
    EXPECT_FALSE(MC::crashed);
}

TEST_F(Ride, JumpLiftsTheFrameMoreThan1Point3m) {
    start("riding/feel/fixtures/flat.json");
    // The bike settles before y0 is read; a height taken while the suspension still moves would
    // falsify the jump.
    ctx.runSeconds(1);
    const float y0 = bike->body->position().y;
    bike->isJump = true;
    float top = y0;
    for (int i = 0; i < 120; ++i) {
        ctx.runFrames(1);
        top = std::max(top, bike->body->position().y);
    }
    RecordProperty("jump_height", std::to_string(top - y0));
    EXPECT_GT(top - y0, 1.3f);
}

TEST_F(Ride, BrakingFrom12StopsWithin12m) {
    start("riding/feel/fixtures/flat.json");
    hold(Key::UpArrow);
    ASSERT_TRUE(ctx.runUntil([&] { return speed() >= 12; }, 5));
    // Both events go to the same next frame, so the bike does not coast between throttle and
    // brake, and x0 is where braking starts.
    release(Key::UpArrow);
    hold(Key::DownArrow);
    const float x0 = x();
    // The speed is signed, so rolling backwards also counts as stopped. A bike still moving after
    // 5 s fails here, before its distance is judged.
    ASSERT_TRUE(ctx.runUntil([&] { return speed() < 0.05f; }, 5));
    RecordProperty("braking_distance", std::to_string(x() - x0));
    EXPECT_LT(x() - x0, 12);
    EXPECT_FALSE(MC::crashed);
}

struct Flip {
    std::string name;
    Key lean;
    bool back;
    int bikeIndex;       // -1: the rig itself
    // Takes precedence over bikeIndex: with track set, the scene is loaded as it is and no
    // template is swapped.
    bool track = false;  // on the test track's big kicker instead of the ramp fixture
};

// GoogleTest finds this by its argument type and shows the case name instead of the raw bytes of
// the struct.
void PrintTo(const Flip& f, std::ostream* os) { *os << f.name; }

class FlipRide : public Ride, public ::testing::WithParamInterface<Flip> {};

// Lean held from the lip until the flip has counted and the frame is back near 330 degrees (nose
// a little down, as the flat landing wants), then let go.
TEST_P(FlipRide, HeldLeanFromTheRampGivesACountedFlipThatLands) {
    const Flip& f = GetParam();
    const double lipX = f.track ? kTrackLipX : kLipX;
    if (f.track) {
        started(ctx.loadScene("testtrack"));
    } else if (f.bikeIndex < 0) {
        start("riding/feel/fixtures/ramp.json");
    } else {
        std::ifstream in(testPath("riding/feel/fixtures/ramp.json"));
        std::stringstream ss;
        ss << in.rdbuf();
        Json scene = Json::parse(ss.str());
        for (Json& o : scene["objects"])
            if (o.value("name", "") == "Bike") o["template"] = "templates/bike" + std::to_string(f.bikeIndex) + ".json";
        startJson(scene.dump());
    }
    hold(Key::UpArrow);
    // The lean starts just before the lip, so the bike leaves the ramp already turning.
    ASSERT_TRUE(ctx.runUntil([&] { return x() > lipX - 0.8; }, 15));
    hold(f.lean);
    bool leaning = true;
    bool landed = false;
    double t = 0;
    while (t < 6 && !MC::crashed) {
        ctx.runFrames(1);
        t += ctx.frameTime();
        // The raw 0..360 angle is wanted here, not signedRoll, as the release window is 320..350.
        const float roll = bike->body->gameObject().transform().eulerAngles().z;
        const bool counted = (f.back ? MC::bFlip : MC::fFlip) > 0;
        // `counted` is needed because a front flip turns down from 360 and passes through this
        // window right after the lip, long before its turn is complete. `leaning` makes the
        // release happen once.
        if (leaning && counted && roll > 320 && roll < 350) {
            release(f.lean);
            leaning = false;
        }
        // The distance keeps wheels still on the ramp or its lip from counting as a landing. The
        // loop runs on after it, so a crash later in the 6 s still shows.
        if (counted && !bike->inAir && x() > lipX + 20) landed = true;
    }
    RecordProperty("flip_score", std::to_string(MC::score));
    // Exactly one flip of the right kind: a second back flip would give 200 instead of 100, and
    // one of each would give 250.
    EXPECT_EQ(MC::bFlip, f.back ? 1 : 0);
    EXPECT_EQ(MC::fFlip, f.back ? 0 : 1);
    EXPECT_EQ(MC::score, f.back ? 100 : 150);
    EXPECT_TRUE(landed);
    EXPECT_EQ(head->touches, 0);
    EXPECT_FALSE(MC::crashed);
    // Riding on, upright.
    ctx.runSeconds(2);
    // A landing counts only if the bike stays up: two seconds later it must be within 20 degrees
    // of level and still moving forward.
    EXPECT_LT(std::abs(signedRoll(*bike)), 20);
    EXPECT_GT(speed(), 10);
}

// Gives 4 cases on the rig itself, ramp and track, and 2 for each of the 7 bikes, 18 in all. The
// names become test name suffixes, so they must be unique and hold only letters, digits and
// underscores.
std::vector<Flip> flips() {
    std::vector<Flip> out{{"back", Key::LeftArrow, true, -1},
                          {"front", Key::RightArrow, false, -1},
                          {"back_track", Key::LeftArrow, true, -1, true},
                          {"front_track", Key::RightArrow, false, -1, true}};
    for (int i = 0; i < 7; ++i) {
        out.push_back({"back_bike" + std::to_string(i), Key::LeftArrow, true, i});
        out.push_back({"front_bike" + std::to_string(i), Key::RightArrow, false, i});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(BackAndFront, FlipRide, ::testing::ValuesIn(flips()),
                         [](const auto& info) { return info.param.name; });

TEST_F(Ride, LandingUpsideDownOnTheHeadCrashesAndTheCameraFollowsTheRider) {
    // The flat fixture with the bike turned over, 2.5 m up.
    std::ifstream in(testPath("riding/feel/fixtures/flat.json"));
    std::stringstream ss;
    ss << in.rdbuf();
    Json scene = Json::parse(ss.str());
    for (Json& o : scene["objects"])
        if (o.value("name", "") == "Bike") {
            // Half a turn about z puts the wheels up and the rider's head down, so the head can
            // meet the ground first.
            o["position"] = {0, 3.2, 0};
            o["rotation"] = {0, 0, 180};
        }
    startJson(scene.dump());
    // Kept before the crash, because the bike's own leftHand reference is empty once the rider is
    // released.
    GameObject* hand = &bike->leftHand->gameObject();
    // The chain under test: the head's contact sets `crash`, and the controller answers with
    // `crashed` and takes control away.
    ASSERT_TRUE(ctx.runUntil([&] { return MC::crashed; }, 3));
    EXPECT_GE(head->touches, 1);
    EXPECT_FALSE(MC::isControllable);
    // The rider's release and the camera's new target are checked one frame after `crashed` is
    // seen.
    ctx.runFrames(1);
    EXPECT_FALSE(bike->leftHand) << "the rider is released";
    EXPECT_FALSE(bike->hips);
    EXPECT_EQ(ctx.world().mainCamera()->getComponent<SmoothFollow>()->target.get(), hand);
}

}  // namespace
}  // namespace vt::test
