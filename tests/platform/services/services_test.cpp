// The application services as the game meets them headless: only web and mail addresses are
// opened, sharing copies and shows the notice, everything lands in the log and the report, and
// form escaping is exact.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "SceneTestContext.h"
#include "platform/services/AppServices.h"
#include "platform/services/SdlAppServices.h"
#include "platform/ui/UiSystem.h"

namespace vt::test {
namespace {

// Checks the application services through the traces they leave: the lists of opened, refused and
// shared items, the log, the notice on screen and the "services" part of the engine's report.
// openUrl puts an address in the opened or the refused list by the same rule that isOpenableUrl
// answers. Each test makes its own context, so the lists start empty. The last test creates the
// SDL version directly and needs a video driver, without which it is skipped.
TEST(AppServices, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/vantrel", true},
        {"HTTP://example.org", true},
        {"http://example.org/?q=1&r=2", true},
        {"mailto:feedback@example.org?subject=FEEDBACK%2FSUGGESTION&body=Model%3A%20PC", true},
        {"", false},
        {"example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=vantrel", false},
        {"https:", false},
        {"https:///path", false},
        {"mailto:", false},
        {"https://example.org/a b", false},       // blanks must be escaped
        {"https://example.org/\n--flag", false},  // no control characters
        {"https://example.org/\t", false},
        {"-https://example.org", false},
    };
    SceneTestContext ctx;
    AppServices* s = ctx.engine().service<AppServices>();
    ASSERT_NE(s, nullptr);
    std::vector<std::string> opened, refused;
    for (const Case& c : cases) {
        EXPECT_EQ(AppServices::isOpenableUrl(c.url), c.opens) << c.url;
        s->openUrl(c.url);
        (c.opens ? opened : refused).push_back(c.url);
    }
    // Whole lists are compared, so order and number count as well: the table gives 4 opened and 12
    // refused addresses.
    EXPECT_EQ(s->opened(), opened);
    EXPECT_EQ(s->refused(), refused);
    // One line for each, and a refused address never breaks the log into two lines.
    int refusals = 0;
    for (const std::string& line : ctx.log().lines()) {
        // A result of 0 means that the line starts with this text, not merely that it contains it.
        if (line.find("SERVICES: refused") == 0) ++refusals;
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
    EXPECT_EQ(refusals, static_cast<int>(refused.size()));
    EXPECT_TRUE(ctx.log().contains("SERVICES: open https://example.org/vantrel"));
}

TEST(AppServices, ShareCopiesShowsTheNoticeAndIsReported) {
    SceneTestContext ctx;
    // The empty scene brings no UI of its own, so the quads counted below come from the notice.
    ASSERT_EQ(ctx.loadJson(R"({"name": "empty", "objects": []})"), "");
    AppServices* s = ctx.engine().service<AppServices>();
    UiSystem* ui = ctx.engine().service<UiSystem>();
    ASSERT_TRUE(s && ui);
    s->share("Vantrel\nhttps://example.org/vantrel");
    EXPECT_EQ(s->shared(), std::vector<std::string>{"Vantrel\nhttps://example.org/vantrel"});
    // The line break in the shared text is logged as a backslash and an n, which keeps the entry
    // on one line; the clipboard text and the shared list keep the real break.
    EXPECT_TRUE(ctx.log().contains("SERVICES: share (copied to the clipboard) Vantrel\\nhttps://example.org/vantrel"));
    EXPECT_EQ(ui->notice(), "copied");
    // It shows over the UI, and goes after its time, paused game or not.
    UiDrawList list;
    ui->buildUi(list);
    EXPECT_GT(list.quads.size(), 3u) << "the pill and its letters";
    // With the time scale at 0 game time stands still, so the notice can run out only if it is
    // timed by unscaled time.
    ctx.engine().time().setTimeScale(0);
    // Stops 0.2 seconds before the end; the 0.4 seconds run next lead to 0.2 seconds past it. The
    // margins keep the checks from depending on the exact frame in which the notice goes.
    ctx.runSeconds(AppServices::kNoticeSeconds - 0.2);
    EXPECT_EQ(ui->notice(), "copied");
    ctx.runSeconds(0.4);
    EXPECT_EQ(ui->notice(), "");
    // The list is used again, so the quads of the first build must go before the count is taken.
    list.clear();
    ui->buildUi(list);
    EXPECT_EQ(list.quads.size(), 0u);

    s->openUrl("https://example.org/page");
    s->openUrl("ftp://example.org");
    s->setScreenSleepNever();
    // Taken after all the requests above, so one report covers them. Since r is const, operator[]
    // does not add a missing key, and each key read below has to exist.
    const nlohmann::json r = ctx.engine().report()["services"];
    EXPECT_EQ(r["opened"], nlohmann::json::array({"https://example.org/page"}));
    EXPECT_EQ(r["refused"], nlohmann::json::array({"ftp://example.org"}));
    EXPECT_EQ(r["shared"], nlohmann::json::array({"Vantrel\nhttps://example.org/vantrel"}));
    EXPECT_EQ(r["reachable"], true);
    EXPECT_EQ(r["screen_sleep_never"], true);
    EXPECT_FALSE(r["device_model"].get<std::string>().empty());
    EXPECT_FALSE(r["os"].get<std::string>().empty());
}

TEST(AppServices, OfflineOptionMakesTheNetworkUnreachable) {
    for (bool offline : {false, true}) {
        app::Options o;
        o.offline = offline;
        SceneTestContext ctx(o);
        EXPECT_EQ(ctx.engine().service<AppServices>()->isReachable(), !offline);
        EXPECT_EQ(ctx.engine().report()["services"]["reachable"], !offline);
    }
}

// Letters, digits and - _ . * stay as they are, a blank becomes +, and other bytes become % with
// two upper-case hex digits. A real + must turn into %2B or it would read back as a blank.
// Escaping goes byte by byte, so the two UTF-8 bytes of é give %C3%A9.
TEST(AppServices, FormEscaping) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"AZaz09-_.*", "AZaz09-_.*"},
        {"FEEDBACK/SUGGESTION", "FEEDBACK%2FSUGGESTION"},
        {"a b", "a+b"},
        {"1+1=2", "1%2B1%3D2"},
        {"line\nnext\r", "line%0Anext%0D"},
        {"Model: PC & co?", "Model%3A+PC+%26+co%3F"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"100%", "100%25"},
        {"~'()!", "%7E%27%28%29%21"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(formUrlEscape(in), out) << in;
}

// The window version shares through the system clipboard (SDL's offscreen driver keeps one of
// its own) and refuses the same addresses before anything reaches the desktop's opener.
TEST(SdlAppServices, ShareLandsOnTheClipboard) {
    // SDL reads this variable when video starts, so it has to be set before the next line. A
    // driver that the caller has already chosen is kept.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    {
        SceneTestContext ctx;
        SdlAppServices s;
        s.share("Vantrel\nhttps://example.org/vantrel");
        // SDL hands over a copy that the caller owns and must release with SDL_free.
        char* text = SDL_GetClipboardText();
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "Vantrel\nhttps://example.org/vantrel");
        SDL_free(text);
        EXPECT_EQ(s.shared().size(), 1u);
        // A refused address is used on purpose, so the test starts no program on the desktop.
        s.openUrl("file:///etc/passwd");
        EXPECT_TRUE(s.opened().empty());
        EXPECT_EQ(s.refused().size(), 1u);
        EXPECT_FALSE(s.operatingSystem().empty());
        EXPECT_FALSE(s.deviceModel().empty());
    }
    // Comes after the inner block, so the service and the context are destroyed while SDL video is
    // still running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace vt::test
