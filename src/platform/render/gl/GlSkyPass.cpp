#include "platform/render/gl/GlSkyPass.h"

#include <algorithm>
#include <cmath>

#include "platform/render/gl/GlShaders.h"

namespace vt {

namespace {

Vec3 direction(float azimuthDeg, float elevationDeg) {
    float a = azimuthDeg * kDeg2Rad, e = elevationDeg * kDeg2Rad;
    return {std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)};
}

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A repeatable pseudo-random number in [0, 1) for cloud k, channel c.
float hash(int k, int c) {
    std::uint32_t h = static_cast<std::uint32_t>(k) * 747796405u + static_cast<std::uint32_t>(c) * 2891336453u + 12345u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

}  // namespace

GlSkyPass::~GlSkyPass() {
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
}

bool GlSkyPass::init(bool gles, std::string& error) {
    if (!dome_.build("sky", shaders::skyVertex, shaders::skyFragment, gles, error)) return false;
    if (!sprites_.build("sky sprites", shaders::skyVertex, shaders::skyFragment, gles, error, "#define SPRITE\n"))
        return false;
    gl::GenVertexArrays(1, &vao_);
    gl::BindVertexArray(vao_);
    vbo_.create(GL_ARRAY_BUFFER);
    ibo_.create(GL_ELEMENT_ARRAY_BUFFER);
    vbo_.bind();
    ibo_.bind();
    const GLsizei stride = sizeof(Vertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, dir)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, shape)));
    gl::BindVertexArray(0);
    return true;
}

void GlSkyPass::vertex(Vec3 d, Color c, float sx, float sy, float hardness) {
    vertices_.push_back({{d.x, d.y, d.z}, {c.r, c.g, c.b, c.a}, {sx, sy, hardness}});
}

void GlSkyPass::quad(std::size_t a) {
    auto i = static_cast<std::uint32_t>(a);
    indices_.insert(indices_.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void GlSkyPass::sprite(Vec3 center, float radiusDeg, float stretch, Color c, float hardness) {
    Vec3 f = center.normalized();
    Vec3 right = cross(Vec3{0, 1, 0}, f).normalized();
    if (right.sqrMagnitude() < 1e-6f) right = {1, 0, 0};
    Vec3 up = cross(f, right);
    float r = std::tan(radiusDeg * kDeg2Rad);
    std::size_t a = vertices_.size();
    const float cs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (auto& k : cs) vertex(f + right * (k[0] * r * stretch) + up * (k[1] * r), c, k[0], k[1], hardness);
    quad(a);
}

void GlSkyPass::draw(const RenderFrame& frame, const ViewSetup& view, float time) {
    const Material& m = view.skybox ? *view.skybox : *frame.skybox;
    vertices_.clear();
    indices_.clear();
    Vec3 sunDir = frame.light.hasSun ? frame.light.sunDirection : Vec3{0.3f, -0.5f, 0.8f};
    if (m.hasProperty("sunX")) sunDir = Vec3{m.getFloat("sunX", 0), m.getFloat("sunY", -0.5f), m.getFloat("sunZ", 1)};
    Vec3 toSun = (-sunDir).normalized();
    Color sun = m.getColor("sun", {1, 0.96f, 0.85f, 1});
    Color horizon = m.getColor("horizon", {0.78f, 0.89f, 0.98f, 1});

    // The gradient on a coarse grid over the screen, each corner coloured for its own view
    // direction: software GL pays per pixel instruction and per triangle in every screen tile,
    // so a few large, plainly shaded triangles are the cheapest sky there is.
    const float ty = view.orthographic ? 0.6f : std::tan(view.fieldOfView * kDeg2Rad * 0.5f);
    const float tx = ty * view.aspect;
    const int cols = 4, rows = 14;
    // Inner grid lines on whole 4-pixel steps of the screen: software GL shades pixels in 4x4
    // blocks, and a block split by an edge is shaded once for each side.
    auto line = [](int i, int count, int origin, int length) {
        if (i == 0 || i == count) return i == 0 ? -1.0f : 1.0f;
        const float px = std::round((static_cast<float>(origin) + static_cast<float>(length * i) / count) / 4) * 4;
        return std::clamp((px - static_cast<float>(origin)) / static_cast<float>(length), 0.0f, 1.0f) * 2 - 1;
    };
    for (int iy = 0; iy <= rows; ++iy)
        for (int ix = 0; ix <= cols; ++ix) {
            float x = line(ix, cols, view.x, view.width), y = line(iy, rows, view.y, view.height);
            Vec3 d = (view.forward + view.right * (x * tx) + view.up * (y * ty)).normalized();
            Color c = skyColor(m, d);
            float s = std::max(0.0f, dot(d, toSun));
            float glow = std::pow(s, 8.0f) * 0.22f;
            // Screen positions: drawn with an identity matrix, at the far plane.
            vertex({x, y, 1}, {c.r + sun.r * glow, c.g + sun.g * glow, c.b + sun.b * glow, 1});
        }
    for (int iy = 0; iy < rows; ++iy)
        for (int ix = 0; ix < cols; ++ix) {
            auto a = static_cast<std::uint32_t>(iy * (cols + 1) + ix);
            auto b = a + static_cast<std::uint32_t>(cols + 1);
            indices_.insert(indices_.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    const std::size_t domeIndices = indices_.size();

    // The sun: glow, then the disc.
    float sunSize = m.getFloat("sunSize", 0.035f) * kRad2Deg;  // radians in the material
    if (sunSize > 0 && toSun.y > -0.1f) {
        sprite(toSun, sunSize * 5, 1, {sun.r, sun.g, sun.b, 0.35f}, 1.0f);
        sprite(toSun, sunSize, 1,
               {std::min(1.0f, sun.r * 1.1f), std::min(1.0f, sun.g * 1.1f), std::min(1.0f, sun.b * 1.1f), 1}, 12);
    }

    // Clouds: a few soft puffs each, drifting slowly around the horizon.
    float cover = clampf(m.getFloat("cloudCover", 0), 0, 1);
    int clouds = static_cast<int>(std::lround(cover * 20));
    Color cloud = m.getColor("clouds", {1, 1, 1, 1});
    for (int k = 0; k < clouds; ++k) {
        float az = hash(k, 0) * 360 + time * 0.25f;
        float el = 4 + hash(k, 1) * hash(k, 1) * 26;  // most of them low, where they read as distance
        float size = 2.5f + hash(k, 2) * 3.5f;
        int puffs = 2 + static_cast<int>(hash(k, 3) * 3);
        for (int p = 0; p < puffs; ++p) {
            float off = (static_cast<float>(p) - static_cast<float>(puffs - 1) / 2) * size * 0.7f;
            float s = size * (0.6f + 0.4f * hash(k, 10 + p)) * (p == puffs / 2 ? 1.2f : 1.0f);
            float lift = hash(k, 20 + p) * size * 0.25f;
            Color c = mix(cloud, horizon, 0.1f + (1 - el / 30) * 0.3f);
            c.a = 0.8f * cloud.a;
            sprite(direction(az + off / std::cos(el * kDeg2Rad), el + lift), s, 2.0f, c, 1.5f);
        }
    }

    const std::size_t spriteIndices = indices_.size();

    // Hills: a far, hazier layer and a nearer, darker one.
    float hillHeight = m.getFloat("hillHeight", 0);
    if (hillHeight > 0) {
        Color hills = m.getColor("hills", {0.45f, 0.6f, 0.62f, 1});
        for (int layer = 0; layer < 2; ++layer) {
            float scale = layer == 0 ? 1.0f : 0.6f;
            float haze = layer == 0 ? 0.45f : 0.2f;
            float phase = layer == 0 ? 0.0f : 2.1f;
            const int steps = 60;
            std::size_t base = vertices_.size();
            for (int i = 0; i <= steps; ++i) {
                float az = 360.0f * static_cast<float>(i) / steps;
                float a = az * kDeg2Rad + phase;
                float h = hillHeight * scale *
                          (0.6f + 0.22f * std::sin(a * 3 + 1.3f) + 0.12f * std::sin(a * 7 + 0.4f) +
                           0.06f * std::sin(a * 17 + 2.0f));
                float topEl = std::asin(clampf(h, -1, 1)) * kRad2Deg;
                Color top = mix(hills, horizon, haze), bottom = mix(hills, horizon, haze + 0.3f);
                vertex(direction(az, topEl), top);
                vertex(direction(az, -4), bottom);
            }
            for (int i = 0; i < steps; ++i) {
                auto a = static_cast<std::uint32_t>(base + static_cast<std::size_t>(i) * 2);
                indices_.insert(indices_.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
            }
        }
    }

    // Rotation-only view: the sky never comes closer.
    Mat4 rot = view.view;
    rot.m[12] = rot.m[13] = rot.m[14] = 0;
    Mat4 vp = view.projection * rot;
    gl::BindVertexArray(vao_);
    vbo_.upload(vertices_.data(), vertices_.size() * sizeof(Vertex));
    ibo_.upload(indices_.data(), indices_.size() * sizeof(std::uint32_t));
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    // The dome and the hills cover what is behind them: no blending (cheaper on software GL).
    // The sun and clouds blend in between, so the hills stand in front of them.
    auto range = [](std::size_t from, std::size_t to) {
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(to - from), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(from * sizeof(std::uint32_t)));
    };
    gl::Disable(GL_BLEND);
    dome_.use();
    dome_.setMatrix("uViewRotProj", Mat4{}.m);
    range(0, domeIndices);
    dome_.setMatrix("uViewRotProj", vp.m);
    if (spriteIndices > domeIndices) {
        sprites_.use();
        sprites_.setMatrix("uViewRotProj", vp.m);
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        range(domeIndices, spriteIndices);
        gl::Disable(GL_BLEND);
        dome_.use();
    }
    if (indices_.size() > spriteIndices) range(spriteIndices, indices_.size());
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_CULL_FACE);
    gl::BindVertexArray(0);
}

}  // namespace vt
