/*
 * Prepares a headless bike for tests: class-wide riding state goes back to its start values, a
 * fixture is loaded, and one frame runs so that set-up can publish the bike as the shared
 * instance. SetUp has to come before load, and load before anything that touches the bike pointer.
 */
#include "BikeTestSupport.h"

#include "frontend/MainMenu.h"
#include "gameplay/Checkpoint.h"
#include "platform/physics/PhysicsWorld.h"

namespace vt::test {

void resetRidingStatics() {
    Motorcycle_Controller::instance.reset();
    Motorcycle_Controller::crash = false;
    Motorcycle_Controller::isControllable = true;
    Motorcycle_Controller::score = 0;
    Motorcycle_Controller::bFlip = 0;
    Motorcycle_Controller::fFlip = 0;
    Motorcycle_Controller::NOS = 0;
    Motorcycle_Controller::crashed = false;
    Motorcycle_Controller::BFlipAchievementCount = 0;
    Motorcycle_Controller::FFlipAchievementCount = 0;
    MainMenu::isAcceleormeter = false;
    Checkpoint::lastPoint.reset();
    Checkpoint::moto.clear();
    Checkpoint::scoreAtLastPoint = 0;
}

void BikeTest::SetUp() {
    resetRidingStatics();
    input = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
    ASSERT_NE(input, nullptr);
}

void BikeTest::load(const std::string& fixture) {
    ASSERT_EQ(ctx.loadFixture(fixture), "");
    ctx.runFrames(1);
    bike = Motorcycle_Controller::instance.get();
    ASSERT_NE(bike, nullptr);
}

void BikeTest::runSteps(int n) {
    auto* physics = ctx.engine().service<PhysicsWorld>();
    // The target is fixed before the loop, since a frame at 60 per second may run no step at 50.
    const long long until = physics->stepCount() + n;
    while (physics->stepCount() < until) ctx.runFrames(1);
}

}  // namespace vt::test
