/*
 * Holds the GLSL text of the renderer's programs as string constants, in vertex and fragment pairs
 * whose stages meet through varyings of the same name and type. Preprocessor names choose the
 * variants, so both stages of a pair need the same defines; LIGHTING must be defined even when
 * empty, or the lit declarations do not parse. Attribute locations are a contract with the vertex
 * array setup, as in the sky pass, which feeds locations 0 to 2, and uniforms are found by their
 * names in the text. The lit and shadow stages read the instance matrix from the same four
 * locations. The sky stage outputs w as z, giving depth 1 after the divide, so it needs a
 * less-or-equal depth test to show over a buffer cleared to 1.
 */
#include "platform/render/gl/GlShaders.h"

namespace vt::shaders {

// Instanced surfaces: per-instance model matrix, colour, texture offset/tiling, emission and
// smoothness. The low-poly meshes are flat-shaded, so lighting per vertex looks the same as per
// pixel and keeps the pixel work small on software GL: hemisphere ambient, one sun, a soft
// specular and fog in the vertex stage; the texture and the shadow-map lookup per pixel.
// Variants: TEXTURED, SHADOWED; LIGHTING is "flat" for faceted meshes (each face lit from the
// normal its last corner carries, see Mesh::faceted) and empty otherwise.
const char* litVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iUvST;
layout(location = 10) in vec4 iEmission;   // rgb, smoothness
uniform mat4 uViewProj;
uniform float uUnlit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec3 uFog;                 // start, end, on
uniform mat4 uShadowMatrix;
uniform vec4 uShadowFade;          // the map's xy -> the view's shadowed part: scale, offset
uniform float uShadowOffset;       // world units of normal offset
uniform float uShadowStrength;
// The pixel stage only combines these (software GL pays for every pixel instruction):
//   colour = texel * (vLit + vLitShadowed * shadow) + vAdd + vAddShadowed * shadow
LIGHTING out vec4 vLit;            // rgb: light times the surface colour; a: alpha
LIGHTING out vec3 vAdd;            // specular and emission, added on top
#ifdef SHADOWED
LIGHTING out vec3 vLitShadowed;    // the parts of both that the sun's shadow takes away
LIGHTING out vec3 vAddShadowed;
out vec3 vShadow;
#endif
out float vFog;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    mat3 m = mat3(model);
    // Cofactor matrix: keeps normals perpendicular under non-uniform scale.
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float det = dot(m[0], cross(m[1], m[2]));
    vec3 n = normalize(cof * aNormal * sign(det));
    vec4 base = aColor * iColor;
    vec3 l = -uSunDir;
    float ndl = max(dot(n, l), 0.0);
    vec3 v = normalize(uCamPos - world.xyz);
    vec3 amb = vec3(1.0), sun = vec3(0.0), specular = vec3(0.0);
    if (uUnlit < 0.5) {
        vec3 hemi = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
        // A faint rim keeps silhouettes readable against a busy background.
        float r = 1.0 - max(dot(n, v), 0.0);
        amb = hemi * (1.0 + r * r * r * 0.12);
        sun = uSunColor * ndl;
        // Soft shoulder: strong light rolls off instead of clipping to flat white.
        vec3 total = amb + sun;
        float peak = max(max(total.r, total.g), max(total.b, 1e-4));
        float over = max(peak - 0.85, 0.0);
        float k = (min(peak, 0.85) + 0.15 * over / (over + 0.15)) / peak;
        amb *= k;
        sun *= k;
        // Specular highlight; Schlick's x / (e - e x + x) stands in for pow(x, e).
        float smoothness = iEmission.a;
        float e = mix(6.0, 90.0, smoothness);
        float nh = max(dot(n, normalize(l + v)), 0.0);
        specular = uSunColor * (nh / (e - e * nh + nh + 1e-4) * smoothness * ndl * 0.45);
    }
    float d = length(world.xyz - uCamPos);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    vFog = uFog.z > 0.5 ? f * f * (3.0 - 2.0 * f) : 0.0;
    vec3 lit = base.rgb * (amb + sun);
    vec3 add = specular + iEmission.rgb;
#ifdef SHADOWED
    // Normal offset against acne on slopes turned away from the sun. The light's projection is
    // orthographic, so the coordinates interpolate exactly.
    vec3 p = world.xyz + n * (uShadowOffset * (1.5 + 2.0 * (1.0 - ndl)));
    vec4 s = uShadowMatrix * vec4(p, 1.0);
    vShadow = s.xyz * 0.5 + 0.5 - vec3(0.0, 0.0, 0.0008);
    // How much a full shadow takes, fading out toward the sides of the view's shadowed part
    // (the map reaches further, so that it can stay put while the camera moves).
    vec2 part = abs(s.xy * uShadowFade.xy + uShadowFade.zw);
    float take = uShadowStrength * (1.0 - smoothstep(0.85, 1.0, max(part.x, part.y)));
    vLitShadowed = base.rgb * sun * take;
    vAddShadowed = specular * take;
    lit -= vLitShadowed;
    add -= vAddShadowed;
#endif
    vLit = vec4(lit, base.a);
    vAdd = add;
#ifdef TEXTURED
    vUv = aUv * iUvST.zw + iUvST.xy;
#endif
    gl_Position = uViewProj * world;
}
)";

// Rebuilds the light that the vertex stage split up: it took the part a shadow removes out of vLit
// and vAdd, and the map lookup puts that part back in proportion to how sunlit the pixel is. With
// a white surface, ambient 0.3, sun 0.5 and a take of 0.7, vLitShadowed is 0.35 and vLit 0.45, so
// a lookup of 1 gives 0.8, 0 gives 0.45 and a filtered 0.5 gives 0.625. The texel scales only the
// lit part, so highlights and emission keep their own colour. Fog comes last and leaves alpha
// alone.
const char* litFragment = R"(
LIGHTING in vec4 vLit;
LIGHTING in vec3 vAdd;
#ifdef SHADOWED
LIGHTING in vec3 vLitShadowed;
LIGHTING in vec3 vAddShadowed;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
in float vFog;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec3 lit = vLit.rgb;
    vec3 add = vAdd;
#ifdef SHADOWED
    float sunlit = texture(uShadowMap, vShadow);
    lit += vLitShadowed * sunlit;
    add += vAddShadowed * sunlit;
#endif
    float alpha = vLit.a;
#ifdef TEXTURED
    vec4 texel = texture(uTex, vUv);
    lit *= texel.rgb;
    alpha *= texel.a;
#endif
    fragColor = vec4(mix(lit + add, uFogColor, vFog), alpha);
}
)";

// Reads only the position and the instance matrix, at the same locations as the lit vertex stage,
// so instances laid out for that stage can feed this one too. The brackets make it two
// matrix-by-vector products instead of a full matrix product for each vertex. When the result
// fills the map that lit surfaces sample, uViewProj has to be the same transform as their
// uShadowMatrix, because they compare their own depth under that matrix with the stored one; the
// normal offset and the small depth bias are applied on the lit side, not here.
const char* shadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uViewProj * (model * vec4(aPos, 1.0));
}
)";

// The depth comes from the rasterised position, so the colour written here has no effect on it and
// a constant is enough. With no discard and no write to gl_FragDepth, the driver is free to test
// depth before running this stage. No texture is read either, so a caster throws the shadow of its
// whole geometry, even where its texture is see-through.
const char* shadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky: a dome around the camera with colours worked out per vertex on the CPU, plus sprites
// (sun, clouds) and hill silhouettes, all at the far plane. Pixels only blend a shape mask.
const char* skyVertex = R"(
layout(location = 0) in vec3 aDir;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aShape;   // sprite corner (x, y in -1..1) and edge hardness
uniform mat4 uViewRotProj;
out vec4 vColor;
out vec3 vShape;
void main() {
    vColor = aColor;
    vShape = aShape;
    vec4 p = uViewRotProj * vec4(aDir, 1.0);
    gl_Position = p.xyww;
}
)";

// SPRITE: round shapes (sun, clouds); without it, the dome's plain colour.
const char* skyFragment = R"(
in vec4 vColor;
in vec3 vShape;
out vec4 fragColor;
void main() {
#ifdef SPRITE
    float a = clamp((1.0 - length(vShape.xy)) * vShape.z, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * a);
#else
    fragColor = vColor;
#endif
}
)";

// Camera-facing particles; streaks along the motion when stretch is set.
const char* particleVertex = R"(
layout(location = 0) in vec2 aCorner;     // -0.5 .. 0.5
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iVelRot;     // velocity * stretch, rotation (radians)
uniform mat4 uViewProj;
uniform mat4 uToWorld;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform vec3 uCamPos;
uniform vec3 uFog;
out vec2 vCorner;       // -1 .. 1
out vec4 vColor;
out float vFog;
void main() {
    vec3 center = (uToWorld * vec4(iPosSize.xyz, 1.0)).xyz;
    vec3 vel = mat3(uToWorld) * iVelRot.xyz;
    float size = iPosSize.w;
    vec2 v2 = vec2(dot(vel, uCamRight), dot(vel, uCamUp));
    float len = length(v2);
    vec3 offset;
    if (len > 1e-4) {
        vec2 ax = v2 / len;
        vec2 ay = vec2(-ax.y, ax.x);
        vec2 local = ax * aCorner.x * (size + len) + ay * aCorner.y * size;
        offset = uCamRight * local.x + uCamUp * local.y;
    } else {
        float c = cos(iVelRot.w), s = sin(iVelRot.w);
        vec2 local = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * size;
        offset = uCamRight * local.x + uCamUp * local.y;
    }
    vec3 world = center + offset;
    vCorner = aCorner * 2.0;
    vColor = iColor;
    float d = length(world - uCamPos);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    vFog = uFog.z > 0.5 ? f * f : 0.0;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// SHAPE 0: a soft round blob, 1: a disc, 2: a square (confetti).
const char* particleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vFog;
uniform vec3 uTint;        // scene light for alpha-blended particles, 1 for glowing ones
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
#if SHAPE == 0
    float a = clamp(1.0 - dot(vCorner, vCorner), 0.0, 1.0);
    a *= a;
#elif SHAPE == 1
    float a = clamp((1.0 - dot(vCorner, vCorner)) * 6.0, 0.0, 1.0);
#else
    float a = 1.0;
#endif
    fragColor = vec4(mix(vColor.rgb * uTint, uFogColor * uTint, vFog), vColor.a * a);
}
)";

// Debug lines (collider outlines).
const char* lineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Takes the colour as interpolated between the two ends of a line, so ends of different colours
// give a gradient. No light or fog is applied, which keeps the lines equally readable at any
// distance; alpha goes out unchanged and matters only if blending is on.
const char* lineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Screen quads (ROUNDED: corners by a distance field, CLIPPED: a clip rect; plain quads skip
// that work), textures or font coverage masks, clip rects.
const char* uiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;      // pixels from the quad centre
layout(location = 4) in vec4 aShape;      // half width, half height, corner radius, mode
layout(location = 5) in vec4 aClip;       // x0, y0, x1, y1 in pixels (top-left origin)
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out vec4 vClip;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vClip = aClip;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Shape and clip values arrive interpolated, so all corners of a quad must carry the same ones.
// Mode 0 is plain colour, 1 multiplies by the texture and 2 takes its red channel as coverage; the
// tests sit halfway between to absorb rounding. The clip test flips y to a top-left origin and
// looks at pixel centres: a clip from 10 to 20 keeps pixels 10 to 19. The radius is capped at the
// shorter half side. For half sides 50 and 20 with radius 8, the middle of the right edge has
// distance 0 and cover 0.5, while the square corner is about 3.3 outside and vanishes.
const char* uiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vClip;
uniform sampler2D uTex;
uniform vec2 uScreen;
out vec4 fragColor;
void main() {
#ifdef CLIPPED
    vec2 p = vec2(gl_FragCoord.x, uScreen.y - gl_FragCoord.y);
    if (p.x < vClip.x || p.y < vClip.y || p.x >= vClip.z || p.y >= vClip.w) discard;
#endif
    float cover = 1.0;
#ifdef ROUNDED
    float r = min(vShape.z, min(vShape.x, vShape.y));
    vec2 q = abs(vLocal) - (vShape.xy - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    cover = clamp(0.5 - d, 0.0, 1.0);
#endif
    vec4 c = vColor;
    if (vShape.w > 1.5) c.a *= texture(uTex, vUv).r;
    else if (vShape.w > 0.5) c *= texture(uTex, vUv);
    c.a *= cover;
    fragColor = c;
}
)";

}  // namespace vt::shaders
