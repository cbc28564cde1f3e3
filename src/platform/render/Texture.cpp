/*
 * Reads a texture description from JSON and, on request, turns it into RGBA8 pixels. fromJson
 * checks and stores the values but doesn't open an image, so a bad file shows up only when pixels
 * is called. Each generated pattern reduces a pixel to one number t, which mixes colour A (0) with
 * colour B (1). The key is the full path for an image and the JSON text for a pattern.
 */
#include "platform/render/Texture.h"

#include <stb/stb_image.h>
#include <stb/stb_perlin.h>

#include <algorithm>
#include <cmath>

#include "platform/core/FileRead.h"
#include "platform/core/JsonNumbers.h"
#include "platform/render/ContentDir.h"
#include "platform/render/JsonColor.h"

namespace vt {

namespace {

// Rounds to nearest after clamping: 0.5 becomes 127.5 and then 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(clampf(v, 0, 1) * 255.0f)); }

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Needs e0 < e1, as equal edges would divide by zero. Midway between them the result is 0.5.
float smoothstep(float e0, float e1, float x) {
    float t = clampf((x - e0) / (e1 - e0), 0, 1);
    return t * t * (3 - 2 * t);
}

// Flooring keeps the result in range for negative input too: -0.25 gives 0.75. Stripes rely on
// this when the angle makes kx or ky negative.
float fract(float x) { return x - std::floor(x); }

}  // namespace

// The moment this file was compiled: it holds all the pattern code.
const char* Texture::patternsVersion() { return __DATE__ " " __TIME__; }

std::shared_ptr<const Texture> Texture::fromJson(const Json& j, std::string& error) {
    auto t = std::make_shared<Texture>();
    t->source_ = j;
    if (j.is_string()) {
        t->pattern = "image";
        t->file = j.get<std::string>();
        t->key_ = renderContentDir() + "/" + t->file;
        return t;
    }
    if (!j.is_object()) {
        error = "texture: expected a pattern object or an image path";
        return nullptr;
    }
    for (auto& item : j.items()) {
        // Named, not structured bindings: lambdas below capture them.
        const std::string& k = item.key();
        const Json& v = item.value();
        auto number = [&](float& dst) {
            // The comma stores the message and then yields false; the returns with nullptr below
            // use the same form.
            if (!v.is_number()) return error = "texture." + k + ": expected a number", false;
            dst = v.get<float>();
            return true;
        };
        auto integer = [&](int& dst, int lo, int hi) {
            if (!jsonToInt(v, lo, hi, dst))
                return error =
                           "texture." + k + ": expected an integer " + std::to_string(lo) + ".." + std::to_string(hi),
                       false;
            return true;
        };
        bool ok = true;
        if (k == "pattern") {
            static const char* known[] = {"stripes", "checker", "noise", "gradient", "dots"};
            // "image" is not among the names, so only the plain string form can select a file.
            if (!v.is_string() ||
                std::none_of(std::begin(known), std::end(known), [&](const char* n) { return v == n; }))
                return error = "texture.pattern: expected stripes, checker, noise, gradient or dots", nullptr;
            t->pattern = v.get<std::string>();
        } else if (k == "colors") {
            if (!v.is_array() || v.size() != 2) return error = "texture.colors: expected two colours", nullptr;
            if (auto e = readJsonColor(v[0], t->colorA)) return error = "texture.colors[0]: " + *e, nullptr;
            if (auto e = readJsonColor(v[1], t->colorB)) return error = "texture.colors[1]: " + *e, nullptr;
        } else if (k == "count") {
            // The range test runs only after number() succeeds, so a wrong type keeps its own
            // message.
            ok = number(t->count) && (t->count >= 1 || (error = "texture.count: must be at least 1", false));
        } else if (k == "width") {
            ok = number(t->width);
        } else if (k == "angle") {
            ok = number(t->angle);
        } else if (k == "scale") {
            ok = number(t->scale) && (t->scale > 0 || (error = "texture.scale: must be positive", false));
        } else if (k == "octaves") {
            ok = integer(t->octaves, 1, 8);
        } else if (k == "seed") {
            ok = integer(t->seed, 0, 255);
        } else if (k == "size") {
            ok = integer(t->size, 4, 1024);
        } else if (k == "smooth") {
            if (!v.is_boolean()) return error = "texture.smooth: expected true or false", nullptr;
            t->smooth = v.get<bool>();
        } else {
            return error = "texture: unknown key '" + k + "'", nullptr;
        }
        if (!ok) return nullptr;
    }
    // Checked after the loop because the keys may come in any order.
    if (t->pattern.empty()) return error = "texture: \"pattern\" is missing", nullptr;
    // Writing out a default value gives a different key from leaving it out, though the pixels are
    // the same.
    t->key_ = j.dump();
    return t;
}

bool Texture::pixels(std::vector<std::uint8_t>& out, int& w, int& h, std::string& error) const {
    if (pattern == "image") {
        std::string full = renderContentDir() + "/" + file;
        int n = 0;
        // A regular file of a sane size only: a FIFO would block, a forged header ask for gigabytes.
        if (!isRegularFile(full)) {
            error = "texture '" + file + "' can't be read: not a regular file";
            return false;
        }
        // Reads only the header, before any decoding. The product is taken as long long because
        // two large int sides could overflow. An unreadable header falls through to the load,
        // which reports the reason.
        if (stbi_info(full.c_str(), &w, &h, &n) && static_cast<long long>(w) * h > kMaxImagePixels) {
            error = "texture '" + file + "' is larger than 4096 x 4096 pixels";
            return false;
        }
        // The 4 asks for RGBA whatever the file holds; n receives the file's own channel count and
        // is not used.
        unsigned char* data = stbi_load(full.c_str(), &w, &h, &n, 4);
        if (!data) {
            error =
                "texture '" + file + "' can't be read: " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
            return false;
        }
        out.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        stbi_image_free(data);
        return true;
    }
    w = h = size;
    out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const float a = angle * kDeg2Rad;
    // Whole periods along both axes keep the pattern seamless when it tiles.
    const float kx = std::round(count * std::cos(a)), ky = std::round(count * std::sin(a));
    const float aa = 1.5f / static_cast<float>(size);  // edge softening, about a pixel
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples at pixel centres: at size 4 the first is 0.125.
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            float t = 0;  // 0 = colour A, 1 = colour B
            if (pattern == "stripes") {
                float f = fract(u * kx + v * ky);
                // One pixel step moves the phase further when there are more periods, so the soft
                // edge widens with them to stay about as wide in pixels.
                float edge = aa * std::max(1.0f, std::fabs(kx) + std::fabs(ky));
                // Colour B on [width, 1): soft, equally wide edges at width and at the wrap to 0.
                auto soft = [&](float x) { return smoothstep(-edge, edge, x); };
                // The last term softens the start of the period, where colour B from the previous
                // one ends. With width 0.5, f = 0.25 gives 0 and f = 0.75 gives 1, while f at 0
                // and just below 1 both give about 0.5, so the wrap shows no jump.
                t = soft(f - width) * soft(1 - f) + (1 - soft(f));
            } else if (pattern == "checker") {
                int cx = static_cast<int>(std::floor(u * count)), cy = static_cast<int>(std::floor(v * count));
                // Odd cells take colour B: with count 2, the point (0.6, 0.1) is in cell (1, 0).
                // An even whole count keeps the colours alternating across the tile's border.
                t = static_cast<float>((cx + cy) & 1);
            } else if (pattern == "noise") {
                float sum = 0, amp = 0.5f, norm = 0, f = scale;
                for (int o = 0; o < octaves; ++o) {
                    // Each octave needs a whole period to tile: scale 2.5 gives 3, 5 and 10. The
                    // minimum of 1 covers scales that would round to 0.
                    int wrap = std::max(1, static_cast<int>(std::round(f)));
                    sum +=
                        amp * stb_perlin_noise3_wrap_nonpow2(u * static_cast<float>(wrap), v * static_cast<float>(wrap),
                                                             static_cast<float>(seed) * 1.7f, wrap, wrap, 256,
                                                             static_cast<unsigned char>(seed + o));
                    // Dividing by the summed weights keeps the contrast comparable for different
                    // octave counts; three octaves sum to 0.875.
                    norm += amp;
                    amp *= 0.5f;
                    f *= 2;
                }
                // Stretches the noise around the middle and clips the extremes: a normalised sum
                // of 0.25 gives 0.7.
                t = clampf(0.5f + 0.5f * sum / norm * 1.6f, 0, 1);
            } else if (pattern == "gradient") {
                float ca = std::cos(a), sa = std::sin(a);
                // The smallest and largest projections of the unit square's corners, so the ramp
                // spans the whole tile at any angle. At 0 degrees t is u; at 180 degrees the
                // limits are -1 and 0, and t becomes 1 - u.
                float lo = std::min(0.0f, ca) + std::min(0.0f, sa), hi = std::max(0.0f, ca) + std::max(0.0f, sa);
                t = clampf((u * ca + v * sa - lo) / std::max(1e-6f, hi - lo), 0, 1);
            } else if (pattern == "dots") {
                // Position inside the cell, measured from its centre.
                float fu = fract(u * count) - 0.5f, fv = fract(v * count) - 0.5f;
                float d = std::sqrt(fu * fu + fv * fv);
                // Width is the dot's diameter as a share of the cell. Distances are in cell units,
                // so the pixel-sized softening is multiplied by count. Inside the dot is colour A.
                float r = width * 0.5f, e = aa * count;
                t = smoothstep(r - e, r + e, d);
            }
            Color c = mix(colorA, colorB, t);
            std::uint8_t* p = &out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = byte(c.a);
        }
    return true;
}

}  // namespace vt
