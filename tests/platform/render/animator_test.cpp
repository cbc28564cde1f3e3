// Animator controllers: triggers and bools move between states, clips set transforms, active
// flags, colours and registered fields over time, enabling starts over (the showroom bikes).
#include "platform/render/Animator.h"

#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace vt {
namespace {

// A checkpoint notice: hidden, pops in on "isChk" (scale 0 -> 1 in 0.5 s, label on), goes back
// after its 1 s clip; "open" holds it in a Shown state while true.
const char* kNotice = R"({"objects": [{"name": "Notice", "scale": [0, 0, 0],
  "components": [{"type": "Animator", "controller": {
    "default": "Hidden",
    "states": [
      {"name": "Hidden", "tracks": [{"property": "scale", "keys": [[0, [0, 0, 0]]]},
                                    {"path": "Label", "property": "active", "keys": [[0, false]]}]},
      {"name": "Pop", "length": 1, "tracks": [
         {"property": "scale", "keys": [[0, [0, 0, 0]], [0.5, [1, 1, 1]]]},
         {"path": "Label", "property": "active", "keys": [[0, false], [0.25, true]]},
         {"path": "Label", "property": "color", "keys": [[0, "#ff000000"], [0.5, "#ff0000ff"]]}]},
      {"name": "Shown", "loop": true, "length": 2, "tracks": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 1, 0]], [2, [0, 0, 0]]]}]}
    ],
    "transitions": [
      {"from": "any", "to": "Pop", "trigger": "isChk"},
      {"from": "Pop", "to": "Hidden", "exitTime": 1},
      {"from": "Hidden", "to": "Shown", "when": {"open": true}},
      {"from": "Shown", "to": "Hidden", "when": {"open": false}}
    ]}}],
  "children": [{"name": "Label", "components": [{"type": "MeshRenderer", "mesh": "box"}]}]}]})";

// Walks one round trip: Hidden, Pop, a restart of Pop from within itself, and back to Hidden. The
// checks depend on the time since the last trigger, so the run lengths here belong together with
// the key times in kNotice.
TEST(Animator, TriggerPlaysTheClipAndExitTimeReturns) {
    test::SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(kNotice), "");
    auto* a = ctx.component<Animator>("Notice");
    // Hidden's track switches Label off, so the lookup is the one that also finds inactive
    // objects.
    GameObject* label = ctx.world().findIncludingInactive("Label");
    ASSERT_TRUE(a && label);
    ctx.runFrames(1);
    EXPECT_EQ(a->currentState(), "Hidden");
    EXPECT_FALSE(label->activeSelf());

    a->setTrigger("isChk");
    ctx.runSeconds(0.25);
    EXPECT_EQ(a->currentState(), "Pop");
    Vec3 s = a->transform().localScale();
    // Scale goes from 0 to 1 in 0.5 s, so 0.25 s gives 0.5. At 2 per second, the margin of 0.05
    // covers 0.025 s of frame rounding.
    EXPECT_NEAR(s.x, 0.5f, 0.05f) << "halfway through the scale key pair";
    // About 0.55 s in: past the last scale, label and colour keys but short of the 1 s exit, so
    // the values can be compared exactly.
    ctx.runSeconds(0.3);
    EXPECT_EQ(a->transform().localScale(), (Vec3{1, 1, 1})) << "holds the last key";
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(label->getComponent<MeshRenderer>()->sharedMaterial(0)->color, (Color{1, 0, 0, 1}));

    a->setTrigger("isChk");  // a trigger from "any" restarts the state it leads to
    ctx.runFrames(1);
    // A scale of 0.1 is 0.05 s of the ramp; without the restart it would still be 1.
    EXPECT_LT(a->transform().localScale().x, 0.1f);
    EXPECT_LT(a->stateTime(), 0.05f);

    // The 1.1 s count from the restart and outlast the 1 s clip, so the exitTime transition has
    // fired.
    ctx.runSeconds(1.1);
    EXPECT_EQ(a->currentState(), "Hidden");
    EXPECT_FALSE(label->activeSelf());
}

// Hidden and Shown are linked by one transition for each value of "open", so the bool's current
// value decides the state and nothing has to be consumed or re-armed.
TEST(Animator, BoolParameterSwitchesBothWaysAndLoopsWhileHeld) {
    test::SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(kNotice), "");
    auto* a = ctx.component<Animator>("Notice");
    a->setBool("open", true);
    ctx.runSeconds(0.5);
    EXPECT_EQ(a->currentState(), "Shown");
    EXPECT_NEAR(a->transform().localPosition().y, 0.5f, 0.05f);
    ctx.runSeconds(2.0);  // looped once round: same pose again
    // About 2.5 s in a 2 s loop wraps to 0.5 s, where y is halfway up again; a clip that stopped
    // at its end would hold y at 0.
    EXPECT_NEAR(a->transform().localPosition().y, 0.5f, 0.05f);
    EXPECT_TRUE(a->getBool("open"));
    a->setBool("open", false);
    ctx.runFrames(1);
    EXPECT_EQ(a->currentState(), "Hidden");
}

TEST(Animator, EnablingStartsOverFromTheDefaultStateWithClearedParameters) {
    test::SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(kNotice), "");
    auto* a = ctx.component<Animator>("Notice");
    a->setBool("open", true);
    ctx.runSeconds(0.5);
    ASSERT_EQ(a->currentState(), "Shown");
    a->setEnabled(false);
    // Shown is on its way up here, so another 0.5 s of play would take y to about 1; an unchanged
    // position proves the stop.
    Vec3 held = a->transform().localPosition();
    ctx.runSeconds(0.5);
    EXPECT_EQ(a->transform().localPosition(), held) << "a disabled animator holds still";
    a->setEnabled(true);
    // No frame runs between enabling and these two checks, so the reset has to happen inside
    // setEnabled.
    EXPECT_EQ(a->currentState(), "Hidden");
    EXPECT_FALSE(a->getBool("open"));
    // Had "open" survived the reset, Hidden's transition would lead to Shown again within this
    // time.
    ctx.runSeconds(0.5);
    EXPECT_EQ(a->currentState(), "Hidden");
}

TEST(Animator, DrivesRegisteredFieldsAndSaysOnceWhatIsMissing) {
    test::SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"},
      {"type": "Animator", "controller": {"states": [{"name": "Zoom", "length": 1, "tracks": [
         {"component": "Camera", "field": "fieldOfView", "keys": [[0, 60], [1, 30]]},
         {"component": "Light", "field": "intensity", "keys": [[0, 1]]},
         {"path": "Nobody", "property": "scale", "keys": [[0, [1, 1, 1]]]}]}]}}]}]})"),
              "");
    ctx.runSeconds(0.5);
    EXPECT_NEAR(ctx.component<Camera>("Cam")->fieldOfView, 45, 1);
    // The second run gives the tracks without a target many more frames in which to repeat their
    // message, which is what the counts of 1 below rule out.
    ctx.runSeconds(0.5);
    auto* a = ctx.component<Animator>("Cam");
    a->setTrigger("nothing");
    a->setBool("nothing", true);
    EXPECT_EQ(ctx.log().count("RENDER: Animator on 'Cam': Light.intensity: no Light with a field 'intensity' on 'Cam'"),
              1u);
    EXPECT_EQ(ctx.log().count("RENDER: Animator on 'Cam': no child 'Nobody'"), 1u);
    EXPECT_TRUE(ctx.log().contains("has no trigger parameter 'nothing'"));
    EXPECT_TRUE(ctx.log().contains("has no bool parameter 'nothing'"));
}

TEST(Animator, BadControllersAreSceneLoadErrors) {
    // Each pair holds a controller's JSON and a part of the expected error. The last controller is
    // a JSON string, which is read as a file path with ".json" added.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"states": []})", "states: expected a list of clips"},
        {R"({"states": [{"tracks": []}]})", "a state needs a name"},
        {R"({"states": [{"name": "A", "tracks": [{"property": "wobble", "keys": [[0, 1]]}]}]})",
         "unknown property 'wobble'"},
        {R"({"states": [{"name": "A", "tracks": [{"property": "scale", "keys": [[1, [1, 1, 1]], [0, [0, 0, 0]]]}]}]})",
         "keys must be in time order"},
        {R"({"states": [{"name": "A", "tracks": [{"property": "active", "keys": [[0, 1]]}]}]})",
         "active keys must be true or false"},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "B", "trigger": "t"}]})", "to: no state 'B'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})", "needs a trigger"},
        {R"({"states": [{"name": "A"}], "parameters": {"t": "bool"}, "transitions": [{"to": "A", "trigger": "t"}]})",
         "'t' is not a trigger"},
        {R"("animations/no_such_controller")", "animator file 'animations/no_such_controller.json' not found"},
    };
    for (auto& [controller, message] : cases) {
        SCOPED_TRACE(controller);
        test::SceneTestContext ctx;
        // The controller text is spliced in as it is, so it must be complete JSON by itself; the
        // last case brings its own quotes.
        std::string err = ctx.loadJson(
            std::string(R"({"objects": [{"name": "X", "components": [{"type": "Animator", "controller": )") +
            controller + "}]}]}");
        EXPECT_NE(err.find(message), std::string::npos) << err;
        EXPECT_NE(err.find("controller"), std::string::npos) << "the error names the field: " << err;
    }
}

}  // namespace
}  // namespace vt
