/*
 * Rebuilds the whole frame on each call, in an order that matters: the sky comes first because
 * ambient light and fog take their colours from it, then the lights add to that ambient, then the
 * mesh items are listed, and last each camera culls the finished list. Views name items by index,
 * and the frame points at cameras, renderers, meshes and particle systems without owning them, so
 * it must not outlive them.
 */
#include "platform/render/RenderFrame.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Sky.h"

namespace vt {

// The skybox is null from here until buildRenderFrame assigns one, which it does before anything
// reads it.
void RenderFrame::clear() {
    items.clear();
    views.clear();
    light = {};
    fog = {};
    skybox.reset();
}

namespace {

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Scales brightness only: alpha stays as it is, and results above 1 are not clamped.
Color scaled(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

}  // namespace

Color skyColor(const Material& sky, Vec3 d) {
    d = d.normalized();
    Color top = sky.getColor("top", {0.22f, 0.47f, 0.82f, 1});
    Color horizon = sky.getColor("horizon", {0.78f, 0.89f, 0.98f, 1});
    Color bottom = sky.getColor("bottom", {0.55f, 0.62f, 0.58f, 1});
    // The floor of 0.05 keeps both divisions below away from zero.
    float blend = std::max(0.05f, sky.getFloat("horizonBlend", 0.35f));
    // The power makes the colour leave the horizon faster than a straight ramp: with blend 0.35, a
    // height of 0.175 is half way up but gives 0.5^0.8, about 0.57 of the top colour.
    if (d.y >= 0) return mix(horizon, top, std::pow(clampf(d.y / blend, 0, 1), 0.8f));
    // Below the horizon the ramp is linear and half as tall: with blend 0.35, a height of -0.0875
    // is already half way to the bottom colour.
    return mix(horizon, bottom, clampf(-d.y / (blend * 0.5f), 0, 1));
}

// The test is conservative: a sphere near a corner can lie outside the volume without being wholly
// behind a single plane, and then still counts as visible.
bool sphereInFrustum(const Mat4& m, Vec3 c, float r) {
    // Planes from the rows of the matrix (Gribb & Hartmann), each normalised.
    auto row = [&](int i) { return std::array<float, 4>{m.m[i], m.m[4 + i], m.m[8 + i], m.m[12 + i]}; };
    // The matrix is stored column by column, so a row is every fourth element.
    auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Pairs of k share an axis: the even one takes row 3 plus the axis row, the odd one row 3
    // minus it. Both results are positive for points inside, where -w <= x <= w.
    for (int k = 0; k < 6; ++k) {
        std::array<float, 4> p{};
        const auto& a = k < 2 ? r0 : (k < 4 ? r1 : r2);
        float s = (k % 2 == 0) ? 1.0f : -1.0f;
        for (int i = 0; i < 4; ++i)
            p[static_cast<size_t>(i)] = r3[static_cast<size_t>(i)] + s * a[static_cast<size_t>(i)];
        float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // A plane without a usable normal can't be normalised; skipping it means it rejects
        // nothing.
        if (len < 1e-12f) continue;
        float dist = (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3]) / len;
        // With a distance of -3, a radius of 2 is rejected, while a radius of 4 still reaches
        // inside.
        if (dist < -r) return false;
    }
    return true;
}

void buildRenderFrame(const World& world, Vec2 screen, RenderFrame& out) {
    out.clear();
    out.screen = screen;
    RenderScene& scene = RenderScene::of(world);

    // Sky, ambient and fog.
    Sky* sky = Sky::active(world);
    // The fallback keeps the dereference below valid when there is no sky, or a sky without a
    // material.
    out.skybox = sky && sky->skybox ? sky->skybox : Sky::defaultSkybox();
    const Material& skyMat = *out.skybox;
    Color horizon = skyMat.getColor("horizon", {0.78f, 0.89f, 0.98f, 1});
    if (sky) {
        float k = sky->ambientIntensity;
        if (sky->ambientFromSky) {
            Color top = skyMat.getColor("top", {0.22f, 0.47f, 0.82f, 1});
            Color bottom = skyMat.getColor("bottom", {0.55f, 0.62f, 0.58f, 1});
            // With the fallback colours and intensity 1, red goes from 0.78 to 0.528 in the mix
            // and to about 0.317 after scaling.
            out.light.ambientSky = scaled(mix(horizon, top, 0.45f), 0.6f * k);
            out.light.ambientGround = scaled(mix(bottom, horizon, 0.25f), 0.42f * k);
        } else {
            out.light.ambientSky = scaled(sky->ambientSky, k);
            out.light.ambientGround = scaled(sky->ambientGround, k);
        }
        out.fog.enabled = sky->fog;
        out.fog.color = sky->fogFromSky ? horizon : sky->fogColor;
        out.fog.start = sky->fogStart;
        // Keeps the fog range above zero: start and end both at 60 become 60 and 60.01.
        out.fog.end = std::max(sky->fogStart + 0.01f, sky->fogEnd);
        out.shadowDistance = sky->shadowDistance;
    } else {
        Color top = skyMat.getColor("top", {0.22f, 0.47f, 0.82f, 1});
        Color bottom = skyMat.getColor("bottom", {0.55f, 0.62f, 0.58f, 1});
        out.light.ambientSky = scaled(mix(horizon, top, 0.45f), 0.6f);
        out.light.ambientGround = scaled(mix(bottom, horizon, 0.25f), 0.42f);
        out.fog.enabled = true;
        out.fog.color = horizon;
    }

    // Lights: the first directional light is the sun; ambient lights add up.
    for (Light* l : scene.lights) {
        // A light that is not directional raises both ambient halves equally, whatever its
        // position.
        if (!l->directional()) {
            Color a = scaled(l->color, l->intensity);
            out.light.ambientSky = {out.light.ambientSky.r + a.r, out.light.ambientSky.g + a.g,
                                    out.light.ambientSky.b + a.b, 1};
            out.light.ambientGround = {out.light.ambientGround.r + a.r, out.light.ambientGround.g + a.g,
                                       out.light.ambientGround.b + a.b, 1};
            continue;
        }
        if (out.light.hasSun) continue;
        out.light.hasSun = true;
        out.light.sunDirection = l->direction();
        out.light.sunColor = scaled(l->color, l->intensity);
        out.light.shadows = l->shadows;
        out.light.shadowStrength = clampf(l->shadowStrength, 0, 1);
    }

    // Renderers, once each.
    out.items.reserve(scene.renderers.size());
    for (MeshRenderer* r : scene.renderers) {
        // Skipped renderers leave no gap, so an index into items is not an index into
        // scene.renderers.
        if (!r->mesh || r->mesh->positions.empty()) continue;
        RenderItem it;
        it.renderer = r;
        it.mesh = r->mesh.get();
        it.model = r->transform().localToWorld();
        it.center = it.model.transformPoint(it.mesh->boundsCenter());
        // The first three columns' lengths are the scales along the object's axes. Taking the
        // largest keeps the sphere around an unevenly scaled mesh: scales 1, 3, 2 turn a radius of
        // 0.5 into 1.5.
        float sx = Vec3{it.model.m[0], it.model.m[1], it.model.m[2]}.magnitude();
        float sy = Vec3{it.model.m[4], it.model.m[5], it.model.m[6]}.magnitude();
        float sz = Vec3{it.model.m[8], it.model.m[9], it.model.m[10]}.magnitude();
        it.radius = it.mesh->boundsRadius() * std::max({sx, sy, sz});
        it.layer = r->gameObject().layer();
        it.castShadows = r->castShadows;
        it.receiveShadows = r->receiveShadows;
        out.items.push_back(it);
    }

    // Cameras in depth order; equal depths keep the order they were enabled in.
    std::vector<Camera*> cams = scene.cameras;
    // Sorts a copy, so the registry keeps its own order.
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cams) {
        ViewSetup v;
        v.camera = c;
        float vx = clampf(c->viewportX, 0, 1), vy = clampf(c->viewportY, 0, 1);
        // The size is cut to what is left beside the offset: x 0.75 with width 0.5 gives width
        // 0.25.
        float vw = clampf(c->viewportW, 0, 1 - vx), vh = clampf(c->viewportH, 0, 1 - vy);
        v.x = static_cast<int>(std::lround(vx * screen.x));
        v.y = static_cast<int>(std::lround(vy * screen.y));
        // At least one pixel each way, so the aspect ratio never divides by zero.
        v.width = std::max(1, static_cast<int>(std::lround(vw * screen.x)));
        v.height = std::max(1, static_cast<int>(std::lround(vh * screen.y)));
        v.aspect = static_cast<float>(v.width) / static_cast<float>(v.height);
        v.view = c->viewMatrix();
        v.projection = c->projectionMatrix(v.aspect);
        v.viewProjection = v.projection * v.view;
        v.position = c->transform().position();
        Quat q = c->transform().rotation();
        v.forward = q * Vec3::forward();
        v.right = q * Vec3::right();
        v.up = q * Vec3::up();
        v.fieldOfView = c->fieldOfView;
        v.nearClip = c->nearClipPlane;
        v.farClip = c->farClipPlane;
        v.orthographic = c->orthographic;
        v.orthographicSize = c->orthographicSize;
        v.clear = c->clearFlags;
        v.background = c->backgroundColor;
        // A camera's own sky changes only what this view shows; the ambient light and fog set
        // above still follow the frame's sky.
        v.skybox = c->skybox ? c->skybox : out.skybox;
        const unsigned mask = static_cast<unsigned>(c->cullingMask);
        for (std::size_t i = 0; i < out.items.size(); ++i) {
            const RenderItem& it = out.items[i];
            // The layer is reduced to 0..31 because a shift by 32 or more is undefined; layer 33
            // would test bit 1.
            if (!(mask & (1u << (static_cast<unsigned>(it.layer) & 31u)))) continue;
            if (sphereInFrustum(v.viewProjection, it.center, it.radius)) v.visible.push_back(static_cast<int>(i));
        }
        for (ParticleSystem* p : scene.particles) {
            // Particle systems are filtered by count and layer only, with no frustum test.
            if (p->particleCount() == 0) continue;
            if (!(mask & (1u << (static_cast<unsigned>(p->gameObject().layer()) & 31u)))) continue;
            v.particles.push_back(p);
        }
        out.views.push_back(std::move(v));
    }
}

}  // namespace vt
