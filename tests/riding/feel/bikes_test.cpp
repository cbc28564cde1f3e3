// The seven bikes: each loads on the rig, looks its own, and stays rideable with its tuning.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "SceneTestContext.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "riding/Motorcycle_Controller.h"

namespace vt::test {
namespace {

using MC = Motorcycle_Controller;

// Swaps only the template of the object named "Bike", so all bikes ride the same ground from the
// same start. Objects without a name read as "" and are left alone.
Json flatWithBike(int index) {
    std::ifstream in(testPath("riding/feel/fixtures/flat.json"));
    std::stringstream ss;
    ss << in.rdbuf();
    Json scene = Json::parse(ss.str());
    for (Json& o : scene["objects"])
        if (o.value("name", "") == "Bike") o["template"] = "templates/bike" + std::to_string(index) + ".json";
    return scene;
}

struct Figures {
    // Stays -1 when the bike never reaches 12, which then fails the "greater than 0" check instead
    // of passing as a very quick time.
    double secondsTo12 = -1;
    float top = 0, boosted = 0, jump = 0, braking = 0;
    std::string paint;
    std::string parts;
};

// Takes all the figures from one run, in a fixed order: jump, sprint to 12, braking, top speed,
// boost. Each part starts from the state the one before left, so moving one changes the others. A
// failed load returns the defaults.
Figures ride(int index) {
    Figures f;
    // These are statics and outlive the previous bike's context, so they are reset before the next
    // scene loads.
    MC::instance.reset();
    MC::crash = MC::crashed = false;
    MC::isControllable = true;
    SceneTestContext ctx;
    auto* in = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
    std::string err = ctx.loadJson(flatWithBike(index).dump());
    EXPECT_EQ(err, "");
    if (!err.empty()) return f;
    ctx.runFrames(1);
    MC* bike = MC::instance.get();
    if (!bike) return f;
    auto speed = [&] { return bike->body->velocity().x; };

    Material& tank = ctx.find("Bike/Frame/Body Work/Tank")->getComponent<MeshRenderer>()->material();
    f.paint = Json::array({tank.color.r, tank.color.g, tank.color.b}).dump();
    // The names are tried in a fixed order, so two bikes with the same parts give the same string.
    for (const char* p : {"Fairing", "Number Plate", "Rack", "Exhaust High", "Spoiler"})
        if (ctx.world().find(std::string("Bike/Frame/Body Work/") + p)) f.parts += std::string(p) + ";";

    // Lets the bike settle on its suspension first, so that y0 is its resting height.
    ctx.runSeconds(1);
    const float y0 = bike->body->position().y;
    bike->isJump = true;
    for (int i = 0; i < 120; ++i) {
        ctx.runFrames(1);
        f.jump = std::max(f.jump, bike->body->position().y - y0);
    }
    in->keyDown(Key::UpArrow, in->nextFrame());
    for (double t = 0; speed() < 12 && t < 6; t += ctx.frameTime()) {
        ctx.runFrames(1);
        if (speed() >= 12) f.secondsTo12 = t;
    }
    in->keyUp(Key::UpArrow, in->nextFrame());
    in->keyDown(Key::DownArrow, in->nextFrame());
    const float x0 = bike->body->position().x;
    ctx.runUntil([&] { return speed() < 0.05f; }, 5);
    f.braking = bike->body->position().x - x0;
    in->keyUp(Key::DownArrow, in->nextFrame());

    in->keyDown(Key::UpArrow, in->nextFrame());
    ctx.runSeconds(7);
    f.top = speed();
    ctx.find("HUD/Boost Bar/Fill")->getComponent<Image>()->fillAmount = 1;
    bike->isNos = true;
    // Ends only when the controller clears isNos; the loop has no time limit of its own.
    while (bike->isNos) {
        ctx.runFrames(1);
        f.boosted = std::max(f.boosted, speed());
    }
    EXPECT_FALSE(MC::crashed);
    return f;
}

TEST(Bikes, EachLoadsLooksItsOwnAndStaysRideable) {
    std::set<std::string> looks;
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("bike" + std::to_string(i));
        Figures f = ride(i);
        // Paint and parts count together: two bikes may share a colour if their parts differ.
        // Equal strings collapse in the set and bring its size below 7.
        looks.insert(f.paint + f.parts);
        RecordProperty("bike" + std::to_string(i), "to12 " + std::to_string(f.secondsTo12) + " top " +
                                                       std::to_string(f.top) + " boost " + std::to_string(f.boosted) +
                                                       " jump " + std::to_string(f.jump) + " brake " +
                                                       std::to_string(f.braking));
        EXPECT_GT(f.secondsTo12, 0);
        EXPECT_LT(f.secondsTo12, 3.2);
        // The boost is judged against the bike's own top speed: a top of 20 needs at least 29.
        EXPECT_GE(f.boosted, 1.45f * f.top);
        EXPECT_GT(f.jump, 1.2f);
        EXPECT_LT(f.braking, 12);
    }
    EXPECT_EQ(looks.size(), 7u) << "every bike has its own paint and parts";
}

}  // namespace
}  // namespace vt::test
