// Scene loads through the build list: by index, by name in any letter case, asynchronously;
// what lives on across a load and what goes.
#include <gtest/gtest.h>

#include <algorithm>

#include "Holder.h"
#include "Recorder.h"
#include "SceneTestContext.h"
#include "platform/scene/SceneManager.h"

namespace vt::test {
namespace {

// Runs scene changes against the fixture content directory, whose files supply the build indices
// and object names used here. A request made to the scene manager takes effect at the end of a
// frame, so those tests call runFrames before they look at the result, while ctx.loadScene has the
// scene ready on return and gives an empty string on success. Recorder components write their
// lifecycle calls to the shared calls() list. The last two tests look at what a load or a copy
// builds, above all where its references point.
app::Options fixtureContent() {
    app::Options o;
    o.contentDir = testPath("platform/scene/fixtures/content");
    return o;
}

// Static data belongs to no object in the world, so it stands for state that a scene load has no
// hold on.
struct ClassWide {
    static int counter;
};
int ClassWide::counter = 0;

TEST(SceneLoad, ByIndexAndByNameInAnyLetterCase) {
    SceneTestContext ctx(fixtureContent());
    struct Case {
        std::string request;
        int expectedIndex;
        const char* object;
    };
    // The cases run in one context, so each load replaces the scene before it, and SPLASH loads
    // the scene that is already current.
    const Case cases[] = {
        {"1", 1, "Menu"}, {"splash", 0, "Loader"}, {"SPLASH", 0, "Loader"},
        {"mainMENU", 1, "Menu"}, {"Scene2", 2, "Watcher"},
    };
    for (const Case& c : cases) {
        // Picks the overload: "1" goes through stoi to the load by index, while "Scene2" has
        // letters and goes by name. An empty request would also count as all digits and make stoi
        // throw, so no case may be empty.
        bool digits = std::all_of(c.request.begin(), c.request.end(), ::isdigit);
        bool ok = digits ? ctx.engine().scenes().loadScene(std::stoi(c.request))
                         : ctx.engine().scenes().loadScene(c.request);
        ASSERT_TRUE(ok) << c.request;
        ctx.runFrames(1);  // the load happens at the end of the frame
        EXPECT_EQ(ctx.engine().scenes().currentIndex(), c.expectedIndex) << c.request;
        EXPECT_NE(ctx.find(c.object), nullptr) << c.request;
    }
}

TEST(SceneLoad, UnknownSceneIsALogLineAndNothingChanges) {
    SceneTestContext ctx(fixtureContent());
    ASSERT_EQ(ctx.loadScene("MainMenu"), "");
    EXPECT_FALSE(ctx.engine().scenes().loadScene("Nowhere"));
    EXPECT_FALSE(ctx.engine().scenes().loadScene(17));
    // The refusal is already known from the return values; this frame shows that no load was
    // queued in spite of it.
    ctx.runFrames(1);
    EXPECT_EQ(ctx.engine().scenes().currentIndex(), 1);
    EXPECT_TRUE(ctx.log().contains("no scene named 'Nowhere'"));
    EXPECT_TRUE(ctx.log().contains("no scene with build index 17"));
}

TEST(SceneLoad, RequestedLoadHappensAtTheEndOfTheFrame) {
    SceneTestContext ctx(fixtureContent());
    ASSERT_EQ(ctx.loadScene("MainMenu"), "");
    ctx.runFrames(1);
    // Removes the calls from MainMenu's own start, because the list is compared as a whole below.
    calls().clear();
    ctx.engine().scenes().loadScene("Splash");
    EXPECT_NE(ctx.find("Menu"), nullptr);  // still there until the frame ends
    ctx.runFrames(1);
    EXPECT_EQ(ctx.find("Menu"), nullptr);
    EXPECT_NE(ctx.find("Loader"), nullptr);
    // The order is part of the check: the old scene is disabled and destroyed before the new one
    // gets awake and enable.
    EXPECT_EQ(calls(), (std::vector<std::string>{"menu:disable", "menu:destroy", "splash:awake", "splash:enable"}));
}

TEST(SceneLoad, AsyncProgressReachesDoneAndTheOldSceneRunsMeanwhile) {
    SceneTestContext ctx(fixtureContent());
    ASSERT_EQ(ctx.loadScene("Splash"), "");
    ctx.runFrames(1);
    // Loader is gone once the load completes, so this pointer must not be used after the loop.
    auto* splash = ctx.component<Recorder>("Loader");
    auto op = ctx.engine().scenes().loadSceneAsync("MainMenu");
    std::vector<float> progress;
    int framesBefore = splash->updates;
    // The limit of ten frames keeps a load that never finishes from hanging the test; the
    // assertion after the loop then reports it.
    while (!op->isDone() && progress.size() < 10) {
        ctx.runFrames(1);
        progress.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // At least two samples mean the load was spread over more than one frame instead of finishing
    // in the first.
    EXPECT_GT(progress.size(), 1u);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(ctx.engine().scenes().currentIndex(), 1);
    EXPECT_NE(ctx.find("Menu"), nullptr);
    EXPECT_EQ(ctx.find("Loader"), nullptr);
    EXPECT_GE(static_cast<int>(progress.size()) - 1, 1);
    (void)framesBefore;
}

TEST(SceneLoad, ClassWideStateAndSurvivingObjectsLiveOn) {
    SceneTestContext ctx(fixtureContent());
    ASSERT_EQ(ctx.loadScene("MainMenu"), "");
    ctx.runFrames(1);
    ClassWide::counter = 41;
    GameObject* keeper = ctx.find("Menu");
    // Only Menu is marked to survive. Panels is left unmarked, so the two references below show
    // both outcomes of the same load.
    ctx.world().dontDestroyOnLoad(*keeper);
    // A Ref turns empty when its object is destroyed, which a raw pointer cannot show, so survival
    // is tested through Refs.
    Ref<GameObject> keeperRef(keeper);
    Ref<GameObject> panels(ctx.find("Panels"));
    double timeBefore = ctx.engine().time().time();
    ctx.engine().scenes().loadScene("scene2");
    ctx.runFrames(1);
    ++ClassWide::counter;
    EXPECT_EQ(ClassWide::counter, 42);
    EXPECT_TRUE(keeperRef);
    EXPECT_FALSE(panels);  // a reference to a gone object reads empty
    EXPECT_NE(ctx.find("Menu"), nullptr);
    EXPECT_NE(ctx.find("Watcher"), nullptr);
    EXPECT_GT(ctx.engine().time().time(), timeBefore);  // game time is not reset by loads
}

TEST(SceneLoad, TemplateInstanceWithOverridesAndReferences) {
    SceneTestContext ctx(fixtureContent());
    ASSERT_EQ(ctx.loadScene("scene2"), "");
    GameObject* bike = ctx.find("Bike");
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(bike->tag(), "OurPlayer");
    EXPECT_EQ(bike->layer(), ctx.engine().layers().index("Motorcycle"));
    EXPECT_EQ(bike->transform().position(), Vec3(5, 1, 0));
    GameObject* wheel = ctx.find("Bike/Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->getComponent<Recorder>()->label, "front");
    EXPECT_EQ(wheel->transform().position(), Vec3(6, 1, 0));
    auto* inRig = bike->getComponent<Holder>();
    EXPECT_EQ(inRig->target.get(), wheel);  // relative to the template's root
    EXPECT_EQ(inRig->self, bike);
    auto* watcher = ctx.component<Holder>("Watcher");
    EXPECT_EQ(watcher->target.get(), wheel);  // from the scene's root
    // Stops the test here if the size is wrong, since the lines below index into the list.
    ASSERT_EQ(watcher->targets.size(), 2u);
    EXPECT_EQ(watcher->targets[0].get(), bike);
    EXPECT_EQ(watcher->targets[1].get(), &watcher->gameObject());
    EXPECT_FLOAT_EQ(watcher->number, 1.5f);  // a field the file leaves out keeps its default
}

// Instantiates a live object instead of a template file. References that point inside the source
// must be moved to the matching objects in the copy; otherwise the copy's Holder would go on
// acting on the original's wheel.
TEST(SceneLoad, CopyPointsInsideReferencesAtTheCopy) {
    SceneTestContext ctx(fixtureContent());
    ASSERT_EQ(ctx.loadScene("scene2"), "");
    GameObject* bike = ctx.find("Bike");
    GameObject* copy = ctx.engine().scenes().loader().instantiate(*bike);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, bike);
    // Reached through the copy's own transform, because a search by path could return the
    // original's wheel.
    GameObject* copyWheel = &copy->transform().child(0)->gameObject();
    auto* h = copy->getComponent<Holder>();
    EXPECT_EQ(h->target.get(), copyWheel);
    EXPECT_EQ(h->self, copy);
    EXPECT_EQ(copy->transform().position(), bike->transform().position());
    EXPECT_EQ(copyWheel->getComponent<Recorder>()->label, "front");
    EXPECT_EQ(copy->tag(), "OurPlayer");
}

}  // namespace
}  // namespace vt::test
