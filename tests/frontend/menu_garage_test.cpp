// The garage: browsing with the one-second turntable start, buying with coins, selecting a bike.
#include "MenuTestSupport.h"
#include "gameplay/rotateRamp.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace vt::test {
namespace {

const std::string kStore = "Canvas/StoreUpgradePanel/";

// A bike counts as turning when its rotateRamp is on and its Animator is off. Both are checked,
// because a bike still under its animation has not yet been handed to the turntable.
bool turning(MenuScene& m, int bike) {
    GameObject* b = m.obj("ShowRoom/Stand/Bike " + std::to_string(bike));
    return b->getComponent<rotateRamp>()->enabled() && !b->getComponent<Animator>()->enabled();
}
// Reads the Select button, which the tests take as the sign that the shown bike is owned.
bool selectable(MenuScene& m) { return m.obj(kStore + "Select")->getComponent<Button>()->interactable; }

TEST_F(MenuTest, OpeningTheGarageShowsTheShowroomAndStartsBikeZeroTurningAfterOneSecond) {
    MenuScene m({{"InitalReward", 1}});
    m.press("garage");
    EXPECT_TRUE(m.shown("ShowRoom"));
    EXPECT_TRUE(m.shown("StoreCam"));
    EXPECT_FALSE(m.shown("MenuCam"));
    EXPECT_EQ(m.ctx.world().mainCamera(), m.obj("StoreCam"));
    EXPECT_FALSE(turning(m, 0));
    // 0.9 s and then 1.1 s after opening lie on either side of the one-second delay.
    m.ctx.runSeconds(0.9);
    EXPECT_FALSE(turning(m, 0));
    m.ctx.runSeconds(0.2);
    EXPECT_TRUE(turning(m, 0));
    // With another bike chosen, nothing is scheduled.
    resetMenuStatics();
    // Set after the reset, which would put it back to 0, and before the garage opens.
    MainMenu::CurrentBike = 2;
    MenuScene other({{"InitalReward", 1}});
    other.press("garage");
    other.ctx.runSeconds(2);
    EXPECT_FALSE(turning(other, 0));
}

TEST_F(MenuTest, BrowsingWrapsBothWaysAndShowsCardsAndPrices) {
    // There are seven bikes, 0 to 6, so prevB from 0 lands on 6 and seven presses of nextB come
    // back to 0. A price is the bike's index times 25000: bike 2 costs 50000 and bike 6 costs
    // 150000.
    struct Case {
        std::vector<std::string> presses;
        int bike;
        std::string price;  // "" when owned
    } cases[] = {
        {{"nextB"}, 1, "25000$"},
        {{"nextB", "nextB"}, 2, "50000$"},
        {{"prevB"}, 6, "150000$"},
        {{"prevB", "nextB"}, 0, ""},
        {{"nextB", "nextB", "nextB", "nextB", "nextB", "nextB", "nextB"}, 0, ""},
    };
    for (auto& c : cases) {
        resetMenuStatics();
        MenuScene m({{"InitalReward", 1}});
        m.press("garage");
        for (auto& p : c.presses) m.press(p);
        SCOPED_TRACE(c.bike);
        EXPECT_EQ(m.menu().bikeIndex, c.bike);
        // All seven are checked, so a bike or card left showing from an earlier press fails as
        // well.
        for (int n = 0; n < 7; ++n) {
            EXPECT_EQ(m.obj("ShowRoom/Stand/Bike " + std::to_string(n))->activeSelf(), n == c.bike);
            EXPECT_EQ(m.obj(kStore + "Cards/Card " + std::to_string(n))->activeSelf(), n == c.bike);
        }
        // An empty price stands for an owned bike: Buy is hidden and Select can be pressed.
        // Otherwise it is the other way round.
        EXPECT_EQ(m.obj(kStore + "Buy")->activeSelf(), !c.price.empty());
        EXPECT_EQ(selectable(m), c.price.empty());
        if (!c.price.empty()) EXPECT_EQ(m.text(kStore + "Buy/Price"), c.price);
    }
}

TEST_F(MenuTest, BrowsingTwiceWithinASecondStartsOnlyTheLastBike) {
    // Bike 0 is due to start at 1.0 s, bike 1 at 1.5 s and bike 2 at 2.0 s. The checks at 1.0, 1.7
    // and 2.1 s each come after a start that should have been cancelled or kept.
    MenuScene m({{"InitalReward", 1}});
    m.press("garage");
    m.ctx.runSeconds(0.5);
    m.press("nextB");
    m.ctx.runSeconds(0.5);
    m.press("nextB");
    EXPECT_FALSE(turning(m, 0)) << "the garage's own start was cancelled";
    m.ctx.runSeconds(0.7);
    EXPECT_FALSE(turning(m, 1));
    EXPECT_FALSE(turning(m, 2));
    m.ctx.runSeconds(0.4);
    EXPECT_TRUE(turning(m, 2));
    EXPECT_FALSE(turning(m, 1));
    // The bike left behind starts again from its entrance.
    m.press("prevB");
    // Checked without running a frame, so leaving a bike must stop its turning within the press
    // itself.
    EXPECT_FALSE(turning(m, 2));
}

TEST_F(MenuTest, BuyingWithExactlyThePriceAndWithOneCoinLess) {
    // Exactly the price is enough: 25000 coins buy bike 1 and leave 0, while 24999 are refused and
    // stay untouched. 200000 coins for bike 6 leave 50000.
    struct Case {
        int bike, coins;
        bool bought;
    } cases[] = {{1, 25000, true}, {1, 24999, false}, {3, 75000, true}, {6, 149999, false}, {6, 200000, true}};
    for (auto& c : cases) {
        resetMenuStatics();
        MenuScene m({{"InitalReward", 1}, {"coins", c.coins}});
        m.press("garage");
        for (int i = 0; i < c.bike; ++i) m.press("nextB");
        m.press("purchase");
        SCOPED_TRACE(std::to_string(c.bike) + " " + std::to_string(c.coins));
        const int price = c.bike * 25000;
        EXPECT_EQ(m.store().getInt("coins"), c.bought ? c.coins - price : c.coins);
        // Owning a bike is recorded by the key being there, so a refused purchase must not write
        // the key at all.
        EXPECT_EQ(m.store().hasKey("bike" + std::to_string(c.bike)), c.bought);
        EXPECT_EQ(selectable(m), c.bought);
        EXPECT_EQ(m.obj(kStore + "Buy")->activeSelf(), !c.bought);
        EXPECT_EQ(m.obj(kStore + "Coins Short")->activeSelf(), !c.bought);
        EXPECT_EQ(m.obj("Canvas/Locked Text")->activeSelf(), !c.bought);
        if (c.bought) EXPECT_EQ(m.text("Canvas/Top Bar/Coins"), std::to_string(c.coins - price));
        // Both messages of a refused purchase go away after about a second. After a successful one
        // they were not shown in the first place.
        m.ctx.runSeconds(1.1);
        EXPECT_FALSE(m.obj(kStore + "Coins Short")->activeSelf());
        EXPECT_FALSE(m.obj("Canvas/Locked Text")->activeSelf());
    }
}

TEST_F(MenuTest, BrowsingRightAfterAFailedBuyKeepsTheCoinsShortMessage) {
    MenuScene m({{"InitalReward", 1}});
    m.press("garage");
    m.press("nextB");
    m.press("purchase");
    m.ctx.runSeconds(0.5);
    // This press falls between the refusal and the moment the messages would go, so it drops the
    // pending hide of Coins Short but not that of Locked Text.
    m.press("nextB");
    m.ctx.runSeconds(2);
    EXPECT_TRUE(m.obj(kStore + "Coins Short")->activeSelf());
    EXPECT_FALSE(m.obj("Canvas/Locked Text")->activeSelf()) << "its own timed sequence still ends";
}

TEST_F(MenuTest, SelectingBikeTwoSetsLivesAndGoesToLevelSelection) {
    // The bike2 key makes bike 2 owned. The 9 lives differ from the expected 5, so the test sees
    // that selecting overwrites the stored number.
    MenuScene m({{"InitalReward", 1}, {"bike2", 1}, {"lives", 9}});
    m.press("garage");
    // The store panel is opened first so that finding it hidden at the end shows that selecting
    // closed it.
    m.menu().OpenStore();
    m.press("nextB");
    m.press("nextB");
    ASSERT_TRUE(selectable(m));
    m.press("select");
    EXPECT_EQ(MainMenu::CurrentBike, 2);
    // The allowance is the bike's index plus 3, here 2 + 3 = 5.
    EXPECT_EQ(MainMenu::Currentlives, 5);
    EXPECT_EQ(m.store().getInt("lives"), 5);
    EXPECT_EQ(m.text("Canvas/Top Bar/Lives"), "5 Lives");
    EXPECT_TRUE(m.shown("Canvas/LevelSelctionPanel"));
    EXPECT_FALSE(m.shown("Canvas/StoreUpgradePanel"));
}

TEST_F(MenuTest, AnOwnedBikeIsMadeSelectableByTheFrameRefresh) {
    MenuScene m({{"InitalReward", 1}});
    m.press("garage");
    m.press("nextB");
    ASSERT_FALSE(selectable(m));
    // Writing the key does not touch the button. The frame that follows has to read the store
    // again and update Select and Buy.
    m.store().setInt("bike1", 1);  // bought elsewhere (an earlier frame, another panel)
    m.frames(1);
    EXPECT_TRUE(selectable(m));
    EXPECT_FALSE(m.obj(kStore + "Buy")->activeSelf());
}

}  // namespace
}  // namespace vt::test
