// Built-in sprite shapes, drawn from signed distance functions so edges are smooth at any size.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/core/Math.h"
#include "platform/ui/UiResources.h"

namespace vt {
namespace {

// A point or a vector in the shape space: the sprite spans -1 to 1 on both axes, with y growing
// downwards.
struct P {
    float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
float len(P a) { return std::sqrt(a.x * a.x + a.y * a.y); }
float dot2(P a, P b) { return a.x * b.x + a.y * b.y; }

float sdCircle(P p, float r) { return len(p) - r; }
// Outside the box only the positive parts of d count, which rounds the distance at corners.
// Inside, both are negative and the larger one is minus the distance to the nearest side.
float sdBox(P p, P c, P half) {
    P d{std::fabs(p.x - c.x) - half.x, std::fabs(p.y - c.y) - half.y};
    float outside = len({std::max(d.x, 0.0f), std::max(d.y, 0.0f)});
    return outside + std::min(std::max(d.x, d.y), 0.0f);
}
float sdSegment(P p, P a, P b, float r) {
    P pa = p - a, ba = b - a;
    // h is the position along the segment nearest to p, clamped to stay between the ends. a and b
    // must differ, because their squared distance is the divisor.
    float h = clampf(dot2(pa, ba) / dot2(ba, ba), 0, 1);
    return len({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}
// Convex or star polygon by the even-odd rule, exact distance to the edges.
float sdPolygon(P p, const std::vector<P>& v) {
    // d stays a squared distance until the return, so only one square root is taken. v needs at
    // least one point, and neighbouring points must differ.
    float d = dot2(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        P e = v[j] - v[i], w = p - v[i];
        float h = clampf(dot2(w, e) / dot2(e, e), 0, 1);
        P b{w.x - e.x * h, w.y - e.y * h};
        d = std::min(d, dot2(b, b));
        // All three true or all three false means the edge crosses the horizontal ray from p, and
        // each crossing flips the sign. Pairing >= with < counts a corner level with p once, not
        // twice.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

std::vector<P> starPoints() {
    std::vector<P> v;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top, since y grows downwards, and alternates tips with notches. Adding
        // 0.06 centres the star: its height range moves from -0.95..0.77 to -0.89..0.83.
        float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        float r = (i % 2 == 0) ? 0.95f : 0.4f;
        v.push_back({r * std::cos(a), r * std::sin(a) + 0.06f});
    }
    return v;
}

using Sdf = std::function<float(P)>;

// Each entry maps a point to its signed distance, negative inside. min joins shapes, max
// intersects them, and fabs(d) - w turns an outline into a band 2w wide.
const std::map<std::string, Sdf>& shapes() {
    static const std::map<std::string, Sdf> m = {
        {"circle", [](P p) { return sdCircle(p, 0.95f); }},
        {"ring", [](P p) { return std::fabs(sdCircle(p, 0.8f)) - 0.15f; }},
        {"star",
         [](P p) {
             // Static because this runs for every pixel; the points are built once.
             static const auto v = starPoints();
             return sdPolygon(p, v);
         }},
        {"heart",
         [](P p) {
             // Two circles and a triangle point.
             float a = sdCircle(p - P{-0.42f, -0.3f}, 0.5f), b = sdCircle(p - P{0.42f, -0.3f}, 0.5f);
             static const std::vector<P> tri = {{-0.88f, -0.12f}, {0.88f, -0.12f}, {0, 0.9f}};
             return std::min({a, b, sdPolygon(p, tri)});
         }},
        {"lock",
         [](P p) {
             // Subtracting 0.08 grows the box by that much and rounds its corners.
             float body = sdBox(p, {0, 0.3f}, {0.7f, 0.55f}) - 0.08f;
             float shackle = std::fabs(sdCircle(p - P{0, -0.3f}, 0.45f)) - 0.12f;
             shackle = std::max(shackle, p.y - (-0.25f));  // top half only
             // The legs span x 0.33 to 0.57 on each side, the same as the shackle's band, and run
             // down into the body so no gap shows.
             float legs = std::min(sdBox(p, {-0.45f, -0.2f}, {0.12f, 0.2f}), sdBox(p, {0.45f, -0.2f}, {0.12f, 0.2f}));
             float hole = sdCircle(p - P{0, 0.25f}, 0.14f);
             // max with the negated hole cuts the keyhole out of the joined parts.
             return std::max(std::min({body, shackle, legs}), -hole);
         }},
        {"pause",
         [](P p) {
             return std::min(sdBox(p, {-0.38f, 0}, {0.2f, 0.8f}), sdBox(p, {0.38f, 0}, {0.2f, 0.8f})) - 0.05f;
         }},
        {"play",
         [](P p) {
             static const std::vector<P> v = {{-0.6f, -0.85f}, {0.85f, 0}, {-0.6f, 0.85f}};
             return sdPolygon(p, v) - 0.04f;
         }},
        {"cross",
         [](P p) {
             return std::min(sdSegment(p, {-0.7f, -0.7f}, {0.7f, 0.7f}, 0.17f),
                             sdSegment(p, {-0.7f, 0.7f}, {0.7f, -0.7f}, 0.17f));
         }},
        {"check",
         [](P p) {
             return std::min(sdSegment(p, {-0.75f, 0.05f}, {-0.25f, 0.55f}, 0.16f),
                             sdSegment(p, {-0.25f, 0.55f}, {0.75f, -0.55f}, 0.16f));
         }},
        {"arrowRight",
         [](P p) {
             static const std::vector<P> v = {{-0.8f, -0.2f}, {0.1f, -0.2f}, {0.1f, -0.7f}, {0.9f, 0},
                                              {0.1f, 0.7f},   {0.1f, 0.2f},  {-0.8f, 0.2f}};
             return sdPolygon(p, v);
         }},
        {"gear",
         [](P p) {
             float a = std::atan2(p.y, p.x);
             // Eight teeth, with the radius going from 0.56 to 0.88. Multiplying by 3 before the
             // clamp flattens tips and gaps and leaves short slopes between them.
             float teeth = 0.72f + 0.16f * clampf(std::cos(a * 8) * 3, -1, 1);
             float outer = len(p) - teeth;
             return std::max(outer, -(len(p) - 0.3f));
         }},
    };
    return m;
}

}  // namespace

// An unknown name returns false before out is touched. size must be positive, as the pixel width
// is divided by it.
bool makeBuiltinSprite(const std::string& name, int size, SpriteImage& out) {
    const auto& m = shapes();
    std::string shape = name;
    // Arrows in other directions are the right arrow turned.
    int turn = 0;
    if (name == "arrowLeft") turn = 2;
    if (name == "arrowUp") turn = 3;
    if (name == "arrowDown") turn = 1;
    if (turn) shape = "arrowRight";
    auto it = m.find(shape);
    if (it == m.end()) return false;
    out.width = out.height = size;
    // Every byte starts at 255, so the colour stays white and the loop writes only alpha.
    out.rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 255);
    const float px = 2.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples the pixel's centre: at size 4, px is 0.5 and column 0 lies at -0.75.
            P p{(static_cast<float>(x) + 0.5f) * px - 1, (static_cast<float>(y) + 0.5f) * px - 1};
            // Turns the sample point, not the shape: for arrowDown the bottom point (0, 0.9)
            // becomes (0.9, 0), the right arrow's tip.
            for (int t = 0; t < turn; ++t) p = {p.y, -p.x};  // a quarter turn per step
            float d = it->second(p);
            // Coverage fades over one pixel across the edge: d = 0 gives 0.5, half a pixel inside
            // gives 1.
            float cover = clampf(0.5f - d / px, 0, 1);
            out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4 +
                     3] = static_cast<std::uint8_t>(std::lround(cover * 255));
        }
    out.ok = true;
    return true;
}

}  // namespace vt
