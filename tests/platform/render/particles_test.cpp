// Particle effects as the game drives them: play, stop, emit, isPlaying, world or local space,
// paused with the game, repeatable, and every preset usable.
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "platform/render/ParticlePresets.h"
#include "platform/render/ParticleSystem.h"

namespace vt {
namespace {

// Wraps component JSON in a scene with one object, Fx at (1, 2, 0), which most tests load into a
// context of their own. They then drive the particle system by calls and by running game time, and
// judge it by particle counts, state flags and particle positions. A count read straight after
// play or emit shows what the call did at once; one read after runSeconds shows the effect of rate
// and lifetime. The argument is pasted in unescaped, so it must be valid JSON for the components
// list.
std::string scene(const std::string& components) {
    return R"({"objects": [{"name": "Fx", "position": [1, 2, 0], "components": [)" + components + "]}]}";
}

TEST(ParticleSystem, PlayEmitsItsBurstAndRateAndStopLetsParticlesFade) {
    test::SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(scene(R"({"type": "ParticleSystem", "settings": {"playOnAwake": false, "burst": 5,
        "rate": 60, "lifetime": 0.5, "duration": 10}})")),
              "");
    auto* ps = ctx.component<ParticleSystem>("Fx");
    ASSERT_TRUE(ps);
    ctx.runFrames(3);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->play();
    EXPECT_TRUE(ps->isPlaying());
    // The burst appears within play() itself, before a frame has run.
    EXPECT_EQ(ps->particleCount(), 5);
    ctx.runSeconds(0.25);  // 15 more at 60 a second
    // The burst of 5 plus 0.25 * 60 = 15. None has died yet, since the lifetime is 0.5; the slack
    // of 1 covers rounding to whole frames.
    EXPECT_NEAR(ps->particleCount(), 20, 1);
    ps->play();  // playing already: no second burst
    EXPECT_NEAR(ps->particleCount(), 20, 1);

    ps->stop();
    // After an explicit stop the system no longer counts as playing, even with particles still
    // alive. A one-shot that runs out by itself differs, as the next test shows.
    EXPECT_FALSE(ps->isPlaying());
    int left = ps->particleCount();
    ctx.runFrames(1);
    EXPECT_LE(ps->particleCount(), left) << "no new particles after stop";
    EXPECT_GT(ps->particleCount(), 0) << "the live ones fade out";
    // Longer than the lifetime of 0.5, so even the youngest particle is gone.
    ctx.runSeconds(0.6);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, OneShotIsPlayingUntilItsLastParticleDies) {
    test::SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(scene(
                  R"({"type": "ParticleSystem", "preset": "sparks", "settings": {"lifetime": 0.4, "duration": 0.1}})")),
              "");
    auto* ps = ctx.component<ParticleSystem>("Fx");
    ps->play();
    // The settings replace only lifetime and duration; the burst of 30 comes from the preset.
    EXPECT_EQ(ps->particleCount(), 30);
    ctx.runSeconds(0.3);
    // At 0.3 seconds the duration of 0.1 is over but the lifetime of 0.4 is not. After the next
    // run, at 0.6, both are.
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting()) << "a one-shot shorter than its particles stops emitting";
    ctx.runSeconds(0.3);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->emit(7);  // emitting by hand works while stopped
    EXPECT_EQ(ps->particleCount(), 7);
    EXPECT_FALSE(ps->isEmitting());
}

TEST(ParticleSystem, SameSeedSameParticlesOtherSeedOthers) {
    // Builds a new context on each call, so the seed is the only thing that differs between runs.
    auto positions = [](int seed) {
        test::SceneTestContext ctx;
        EXPECT_EQ(ctx.loadJson(
                      scene(R"({"type": "ParticleSystem", "preset": "dust", "seed": )" + std::to_string(seed) + "}")),
                  "");
        ctx.runSeconds(0.5);
        std::vector<float> out;
        // Folds x and y into one number. The factor 3 keeps swapped coordinates apart: (1, 2)
        // gives 7 and (2, 1) gives 5.
        for (auto& p : ctx.component<ParticleSystem>("Fx")->particles()) out.push_back(p.position.x + p.position.y * 3);
        return out;
    };
    auto a = positions(3);
    // Two empty lists would be equal and make the next check meaningless.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, positions(3));
    EXPECT_NE(a, positions(4));
}

TEST(ParticleSystem, LocalSpaceParticlesMoveWithTheirObjectWorldOnesStay) {
    for (bool world : {true, false}) {
        SCOPED_TRACE(world ? "world space" : "local space");
        test::SceneTestContext ctx;
        // Zero speed and a point shape keep the particle exactly where it was emitted, so only
        // moving the object can change the result.
        ASSERT_EQ(ctx.loadJson(scene(std::string(R"({"type": "ParticleSystem", "settings": {"playOnAwake": false,
            "speed": 0, "lifetime": 5, "shape": "point", "worldSpace": )") +
                                     (world ? "true" : "false") + "}}")),
                  "");
        auto* ps = ctx.component<ParticleSystem>("Fx");
        ps->emit(1);
        // Particle positions are stored in simulation space and have to be mapped to the world
        // before they can be compared.
        auto where = [&] { return ps->simulationToWorld().transformPoint(ps->particles().front().position); };
        EXPECT_EQ(where(), (Vec3{1, 2, 0}));
        ps->transform().setPosition({6, 2, 0});
        ctx.runFrames(1);
        EXPECT_EQ(where(), world ? Vec3(1, 2, 0) : Vec3(6, 2, 0));
    }
}

TEST(ParticleSystem, PausedGameFreezesParticlesAndDeactivationClearsThem) {
    test::SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(scene(R"({"type": "ParticleSystem", "preset": "smoke"})")), "");
    auto* ps = ctx.component<ParticleSystem>("Fx");
    ctx.runSeconds(0.5);
    ASSERT_GT(ps->particleCount(), 0);
    std::vector<Vec3> before;
    for (auto& p : ps->particles()) before.push_back(p.position);
    // Frames still run with a time scale of 0, but game time stands still, so the positions must
    // match exactly.
    ctx.engine().time().setTimeScale(0);
    ctx.runSeconds(0.5);
    std::vector<Vec3> after;
    for (auto& p : ps->particles()) after.push_back(p.position);
    EXPECT_EQ(before, after);
    ctx.engine().time().setTimeScale(1);

    ps->gameObject().setActive(false);
    // Deactivation clears the particles immediately; no frame runs in between.
    EXPECT_EQ(ps->particleCount(), 0);
    ps->gameObject().setActive(true);  // plays on activation again, like the boost flame
    EXPECT_TRUE(ps->isPlaying());
}

TEST(ParticleSystem, EveryPresetMakesParticlesAndSettingsOverrideIt) {
    for (const std::string& name : particlePresetNames()) {
        SCOPED_TRACE(name);
        test::SceneTestContext ctx;
        ASSERT_EQ(ctx.loadJson(scene(R"({"type": "ParticleSystem", "preset": ")" + name +
                                     R"(", "settings": {"maxParticles": 50}})")),
                  "");
        auto* ps = ctx.component<ParticleSystem>("Fx");
        // A setting wins over the preset's own value.
        EXPECT_EQ(ps->params().maxParticles, 50);
        ps->play();
        ps->emit(10);
        ctx.runSeconds(0.2);
        EXPECT_GT(ps->particleCount(), 0);
        // The cap holds for particles from play, from emit and from the rate together.
        EXPECT_LE(ps->particleCount(), 50);
        for (auto& p : ps->particles()) {
            Color c = ps->colorOf(p);
            // The particles can differ in age, so this samples the colour and size over part of
            // their lives.
            EXPECT_TRUE(c.a >= 0 && c.a <= 1);
            EXPECT_GE(ps->sizeOf(p), 0);
        }
    }
}

TEST(ParticleSystem, UnknownPresetOrSettingIsLoggedAndTheRestStillWorks) {
    test::SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(R"({"objects": [
        {"name": "A", "components": [{"type": "ParticleSystem", "preset": "glitter"}]},
        {"name": "B", "components": [{"type": "ParticleSystem", "preset": "dust", "settings": {"sparkle": 1}}]}]})"),
              "");
    // Loading succeeds despite the bad names; they cost a log line that starts with the object's
    // name, not the scene.
    ctx.runFrames(2);
    EXPECT_TRUE(ctx.log().contains("A: unknown particle preset 'glitter'"));
    EXPECT_TRUE(ctx.log().contains("B: settings: unknown particle setting 'sparkle'"));
    // Only the unknown key is ignored, and the preset's rate remains in force.
    EXPECT_EQ(ctx.component<ParticleSystem>("B")->params().rate, particlePreset("dust")->rate);
}

}  // namespace
}  // namespace vt
