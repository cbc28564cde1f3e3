// What a level writes reaches the disk in as few durable saves as it can without losing any: a
// finish is one save holding every key it wrote, a failure's ad count and its reset are one, and
// a single write outside those is saved at once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "gameplay/LevelSave.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/store/DurableFile.h"
#include "platform/store/SettingsStore.h"
#include "riding/BodyTrigger.h"

namespace vt::test {
namespace {

struct Level {
    LevelScene s;
    BodyTrigger* body = nullptr;
    explicit Level(int level) {
        EXPECT_EQ(s.load({level, 0, 3}), "");
        s.ctx.runFrames(2);
        body = s.ctx.world().findObjectOfType<BodyTrigger>();
        EXPECT_NE(body, nullptr);
    }
    void touch(const std::string& tag) {
        GameObject& o = s.ctx.world().createObject("Thing " + tag);
        o.setTag(tag);
        o.transform().setPosition({0, -50, 0});
        auto& c = o.addComponent<BoxCollider>();
        c.isTrigger = true;
        ContactDispatch::triggerEnter(*body, c);
    }
    SettingsStore& store() { return *s.ctx.engine().service<SettingsStore>(); }
    // settings.json as it is on disk now.
    nlohmann::json onDisk() {
        std::string text, error;
        EXPECT_EQ(durable::readFile(store().path(), text, &error), durable::Read::Ok) << error;
        return nlohmann::json::parse(text, nullptr, false);
    }
};

TEST(LevelSave, AFinishIsOneSaveHoldingEveryKeyItWrote) {
    struct Case {
        int level;
        std::vector<std::string> keys;  // written by the finish
    };
    // Level 5 asks for a rating first: its stars are stored when the rating panel closes.
    const Case cases[] = {
        {3, {"levels", "star2", "coins", "SmartBanner"}},
        {4, {"levels", "star3", "coins"}},
        {5, {"levels", "coins", "InterStitial"}},
    };
    for (const Case& c : cases) {
        Level l(c.level);
        l.store().setInt("coins", 100);
        ASSERT_TRUE(l.store().save());
        BodyTrigger::Star = 2;
        const auto writes = l.store().fileWrites();
        l.touch("Finish");
        ASSERT_TRUE(BodyTrigger::finish) << "level " << c.level;
        EXPECT_EQ(l.store().fileWrites(), writes + 1) << "level " << c.level;
        EXPECT_FALSE(l.store().dirty()) << "level " << c.level;
        // Everything the finish won is on disk once it has been handled.
        const nlohmann::json disk = l.onDisk();
        ASSERT_TRUE(disk.is_object()) << "level " << c.level;
        for (const std::string& key : c.keys) {
            ASSERT_TRUE(disk.contains(key)) << "level " << c.level << ": " << key;
            EXPECT_EQ(disk[key].get<int>(), l.store().getInt(key)) << "level " << c.level << ": " << key;
            EXPECT_TRUE(levelsave::written().contains(key)) << "level " << c.level << ": " << key;
        }
        EXPECT_EQ(disk["levels"], c.level);
        EXPECT_GT(disk["coins"].get<int>(), 100) << "level " << c.level;
    }
}

TEST(LevelSave, TheFailAdCountAndItsResetAreOneSave) {
    struct Case {
        int before, after;
    };
    const Case cases[] = {{0, 1}, {2, 0}};  // the third failure resets the count (and shows an ad)
    for (const Case& c : cases) {
        Level l(2);
        l.store().setInt("counter", c.before);
        ASSERT_TRUE(l.store().save());
        const auto writes = l.store().fileWrites();
        l.touch("water");
        ASSERT_TRUE(l.s.ctx.runUntil([&] { return l.s.panel() == "fail"; }, 5)) << "before " << c.before;
        EXPECT_EQ(l.store().fileWrites(), writes + 1) << "before " << c.before;
        EXPECT_EQ(l.onDisk()["counter"], c.after) << "before " << c.before;
    }
}

TEST(LevelSave, WritesAreSavedAtOnceOrWhenTheOutermostBatchEnds) {
    Level l(1);
    const auto writes = l.store().fileWrites();
    levelsave::write(state::keys::coins, 7);
    EXPECT_EQ(l.store().fileWrites(), writes + 1);
    EXPECT_EQ(l.onDisk()["coins"], 7);
    {
        levelsave::Batch outer;
        levelsave::write(state::keys::coins, 8);
        {
            levelsave::Batch inner;
            levelsave::write(state::keys::lives, 2);
        }
        EXPECT_EQ(l.store().fileWrites(), writes + 1) << "held back while a batch lives";
        EXPECT_EQ(l.onDisk()["coins"], 7);
    }
    EXPECT_EQ(l.store().fileWrites(), writes + 2);
    EXPECT_EQ(l.onDisk()["coins"], 8);
    EXPECT_EQ(l.onDisk()["lives"], 2);
    { levelsave::Batch nothingWritten; }
    EXPECT_EQ(l.store().fileWrites(), writes + 2) << "an empty batch touches no disk";
}

}  // namespace
}  // namespace vt::test
