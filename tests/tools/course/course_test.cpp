// The course picture of the small fixture level: one long side view in which the whole course
// shows, its three stars as three separate yellow spots in x order, the finish banner right of them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CourseRender.h"
#include "SceneTestContext.h"

namespace {

bool yellow(const std::uint8_t* p) { return p[0] > 190 && p[1] > 150 && p[2] < 110; }
bool red(const std::uint8_t* p) { return p[0] > 170 && p[1] < 110 && p[2] < 100; }

// Column groups (start, end) where any pixel matches.
template <class F>
std::vector<std::pair<int, int>> columns(const tools::Picture& p, F match) {
    std::vector<std::pair<int, int>> groups;
    for (int x = 0; x < p.width; ++x) {
        bool any = false;
        for (int y = 0; y < p.height && !any; ++y)
            any = match(&p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4]);
        if (!any) continue;
        if (!groups.empty() && groups.back().second >= x - 3)
            groups.back().second = x;
        else
            groups.push_back({x, x});
    }
    return groups;
}

TEST(CoursePicture, ShowsTheWholeCourseWithItsStarsAndFinishInOrder) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    tools::CourseOptions o;
    o.height = 240;
    o.tileWidth = 800;
    o.minimumHeight = 12;
    tools::Picture p;
    std::string error;
    ASSERT_TRUE(tools::renderCourse(vt::test::testPath("tools/levelcheck/fixtures/small_level.json"), o, p, error))
        << error;
    // About 125 m of course (with margins) over about 18 m of height.
    EXPECT_EQ(p.height, 240);
    EXPECT_GT(p.width, 5 * p.height);
    EXPECT_GT(p.width, o.tileWidth);  // more than one tile, stitched
    auto stars = columns(p, yellow);
    std::string spots;
    for (auto [x0, x1] : stars) spots += " " + std::to_string(x0) + "-" + std::to_string(x1);
    // The bike at the spawn (left of every star) has a little yellow of its own.
    ASSERT_GE(stars.size(), 3u) << "yellow spots at columns" << spots << " of " << p.width;
    ASSERT_LE(stars.size(), 4u) << "yellow spots at columns" << spots << " of " << p.width;
    stars.erase(stars.begin(), stars.end() - 3);
    // Stars at x 15, 30 and 70 m: the gaps between them in that proportion (15 : 40).
    const double a = stars[1].first - stars[0].first, b = stars[2].first - stars[1].first;
    EXPECT_NEAR(b / a, 40.0 / 15.0, 0.3);
    auto banner = columns(p, red);
    ASSERT_FALSE(banner.empty());
    EXPECT_GT(banner.back().first, stars[2].second);
}

}  // namespace
