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
uniform float uShadowOffset;       // world units of normal offset
out vec4 vBase;
LIGHTING out vec3 vAmbient;        // light that shadows don't touch
LIGHTING out vec3 vSun;            // sunlight (diffuse), before the shadow
LIGHTING out vec3 vSpec;
out vec3 vEmission;
out float vFog;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef SHADOWED
out vec3 vShadow;
out float vShadowFade;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    mat3 m = mat3(model);
    // Cofactor matrix: keeps normals perpendicular under non-uniform scale.
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float det = dot(m[0], cross(m[1], m[2]));
    vec3 n = normalize(cof * aNormal * sign(det));
    vBase = aColor * iColor;
    vEmission = iEmission.rgb;
    vec3 l = -uSunDir;
    float ndl = max(dot(n, l), 0.0);
    vec3 v = normalize(uCamPos - world.xyz);
    if (uUnlit > 0.5) {
        vAmbient = vec3(1.0);
        vSun = vec3(0.0);
        vSpec = vec3(0.0);
    } else {
        vec3 hemi = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
        // A faint rim keeps silhouettes readable against a busy background.
        float r = 1.0 - max(dot(n, v), 0.0);
        vAmbient = hemi * (1.0 + r * r * r * 0.12);
        vSun = uSunColor * ndl;
        // Specular highlight; Schlick's x / (e - e x + x) stands in for pow(x, e), which software
        // GL evaluates slowly.
        float smoothness = iEmission.a;
        float e = mix(6.0, 90.0, smoothness);
        float nh = max(dot(n, normalize(l + v)), 0.0);
        vSpec = uSunColor * (nh / (e - e * nh + nh + 1e-4) * smoothness * ndl * 0.45);
    }
    float d = length(world.xyz - uCamPos);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    vFog = uFog.z > 0.5 ? f * f * (3.0 - 2.0 * f) : 0.0;
#ifdef TEXTURED
    vUv = aUv * iUvST.zw + iUvST.xy;
#endif
#ifdef SHADOWED
    // Normal offset against acne on slopes turned away from the sun. The light's projection is
    // orthographic, so the coordinates interpolate exactly.
    vec3 p = world.xyz + n * (uShadowOffset * (1.5 + 2.0 * (1.0 - ndl)));
    vec4 s = uShadowMatrix * vec4(p, 1.0);
    vShadow = s.xyz * 0.5 + 0.5 - vec3(0.0, 0.0, 0.0008);
    // Fade out toward the edge of the shadowed box.
    vShadowFade = smoothstep(0.85, 1.0, max(abs(s.x), abs(s.y)));
#endif
    gl_Position = uViewProj * world;
}
)";

const char* litFragment = R"(
in vec4 vBase;
LIGHTING in vec3 vAmbient;
LIGHTING in vec3 vSun;
LIGHTING in vec3 vSpec;
in vec3 vEmission;
in float vFog;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifdef SHADOWED
in vec3 vShadow;
in float vShadowFade;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
#endif
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 base = vBase;
#ifdef TEXTURED
    base *= texture(uTex, vUv);
#endif
    float vis = 1.0;
#ifdef SHADOWED
    vis = mix(1.0, mix(texture(uShadowMap, vShadow), 1.0, vShadowFade), uShadowStrength);
#endif
    vec3 color = base.rgb * (vAmbient + vSun * vis) + vSpec * vis + vEmission;
    // Soft shoulder: highlights roll off instead of clipping to flat white.
    vec3 over = max(color - 0.8, 0.0);
    color = min(color, 0.8) + 0.2 * over / (over + 0.2);
    fragColor = vec4(mix(color, uFogColor, vFog), base.a);
}
)";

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
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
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
    vWorld = center + offset;
    vCorner = aCorner;
    vColor = iColor;
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

const char* particleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform float uShape;      // 0 soft, 1 disc, 2 square
uniform vec3 uTint;        // scene light for alpha-blended particles, 1 for glowing ones
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 fragColor;
void main() {
    float r = length(vCorner) * 2.0;
    float a;
    if (uShape < 0.5) a = pow(clamp(1.0 - r, 0.0, 1.0), 1.5);
    else if (uShape < 1.5) a = 1.0 - smoothstep(0.8, 1.0, r);
    else a = 1.0;
    vec3 col = vColor.rgb * uTint;
    if (uFog.z > 0.5) {
        float d = length(vWorld - uCamPos);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        col = mix(col, uFogColor * uTint, f * f);
    }
    fragColor = vec4(col, vColor.a * a);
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

const char* lineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Screen quads (ROUNDED: corners by a distance field; plain quads skip that work), textures or font coverage masks, clip rects.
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
    vec2 p = vec2(gl_FragCoord.x, uScreen.y - gl_FragCoord.y);
    if (p.x < vClip.x || p.y < vClip.y || p.x >= vClip.z || p.y >= vClip.w) discard;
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
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

}  // namespace vt::shaders
