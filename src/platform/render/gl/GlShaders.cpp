#include "platform/render/gl/GlShaders.h"

namespace vt::shaders {

// Instanced surfaces: per-instance model matrix, colour, texture offset/tiling, emission and
// smoothness. Lighting: hemisphere ambient, one sun with a shadow map, a soft specular, fog.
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
layout(location = 10) in vec4 iEmission;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vEmission;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    mat3 m = mat3(model);
    // Cofactor matrix: keeps normals perpendicular under non-uniform scale.
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float det = dot(m[0], cross(m[1], m[2]));
    vNormal = cof * aNormal * sign(det);
    vWorld = world.xyz;
    vUv = aUv * iUvST.zw + iUvST.xy;
    vColor = aColor * iColor;
    vEmission = iEmission;
    gl_Position = uViewProj * world;
}
)";

const char* litFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmission;
uniform sampler2D uTex;
uniform float uHasTex;
uniform float uUnlit;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform mat4 uShadowMatrix;
uniform vec2 uShadowTexel;     // texel size in shadow-map uv, and in world units
uniform vec3 uShadowCenter;
uniform float uShadowRadius;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uShadowStrength;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFog;             // start, end, on
out vec4 fragColor;

float sunVisibility(vec3 n, float ndl) {
    if (uShadowOn < 0.5) return 1.0;
    // Normal offset against acne on slopes facing away from the sun.
    vec3 p = vWorld + n * (uShadowTexel.y * (1.5 + 2.0 * (1.0 - ndl)));
    vec4 s = uShadowMatrix * vec4(p, 1.0);
    vec3 c = s.xyz / s.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float bias = 0.0008;
    float t = uShadowTexel.x * 0.75;
    float v = texture(uShadowMap, vec3(c.xy + vec2(-t, -t), c.z - bias));
    v += texture(uShadowMap, vec3(c.xy + vec2(t, -t), c.z - bias));
    v += texture(uShadowMap, vec3(c.xy + vec2(-t, t), c.z - bias));
    v += texture(uShadowMap, vec3(c.xy + vec2(t, t), c.z - bias));
    v *= 0.25;
    // Fade out toward the edge of the shadowed region.
    float edge = smoothstep(0.8, 1.0, length(vWorld - uShadowCenter) / uShadowRadius);
    return mix(v, 1.0, edge);
}

void main() {
    vec4 base = vColor;
    if (uHasTex > 0.5) base *= texture(uTex, vUv);
    vec3 color;
    if (uUnlit > 0.5) {
        color = base.rgb + vEmission.rgb;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 l = -uSunDir;
        float ndl = max(dot(n, l), 0.0);
        float vis = ndl > 0.0 ? sunVisibility(n, ndl) : 1.0;
        float direct = ndl * mix(1.0, vis, uShadowStrength);
        vec3 hemi = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
        vec3 v = normalize(uCamPos - vWorld);
        float smoothness = vEmission.a;
        vec3 h = normalize(l + v);
        float spec = pow(max(dot(n, h), 0.0), mix(6.0, 90.0, smoothness)) * smoothness * direct;
        // A faint rim keeps silhouettes readable against a busy background.
        float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.12;
        color = base.rgb * (hemi + uSunColor * direct + hemi * rim) + uSunColor * spec * 0.45 + vEmission.rgb;
    }
    if (uFog.z > 0.5) {
        float d = length(vWorld - uCamPos);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f * f * (3.0 - 2.0 * f));
    }
    fragColor = vec4(color, base.a);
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

// The sky: one triangle over the screen at the far plane; colour from the view direction.
const char* skyVertex = R"(
uniform vec3 uForward;
uniform vec3 uRight;   // scaled by tan(fov/2) * aspect
uniform vec3 uUp;      // scaled by tan(fov/2)
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vDir = uForward + p.x * uRight + p.y * uUp;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* skyFragment = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSun;
uniform vec3 uSunDir;      // where sunlight travels
uniform vec3 uClouds;
uniform vec3 uHills;
uniform vec4 uParams;      // horizon blend, sun size, cloud cover, hill height
uniform float uTime;
out vec4 fragColor;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}

void main() {
    vec3 d = normalize(vDir);
    float blend = max(uParams.x, 0.05);
    vec3 col;
    if (d.y >= 0.0) col = mix(uHorizon, uTop, pow(clamp(d.y / blend, 0.0, 1.0), 0.8));
    else col = mix(uHorizon, uBottom, clamp(-d.y / (blend * 0.5), 0.0, 1.0));

    // Soft cloud bands: noise on a plane high above, fading toward the horizon.
    if (uParams.z > 0.0 && d.y > 0.0) {
        vec2 uv = d.xz / (d.y + 0.12) * 1.4 + vec2(uTime * 0.01, 0.0);
        float n = noise(uv) * 0.55 + noise(uv * 2.3 + 3.1) * 0.3 + noise(uv * 5.1 + 7.7) * 0.15;
        float c = smoothstep(1.0 - uParams.z, 1.0 - uParams.z + 0.28, n) * smoothstep(0.0, 0.18, d.y);
        col = mix(col, uClouds, c * 0.85);
    }

    // Distant hills: a silhouette just above the horizon, hazed toward the sky.
    if (uParams.w > 0.0 && d.y > -0.05) {
        float az = atan(d.x, d.z);
        float h = uParams.w * (0.6 + 0.22 * sin(az * 3.0 + 1.3) + 0.12 * sin(az * 7.0 + 0.4) + 0.06 * sin(az * 17.0 + 2.0));
        float inside = 1.0 - smoothstep(h - 0.002, h + 0.002, d.y);
        vec3 hill = mix(uHills, uHorizon, 0.35 + 0.4 * clamp(d.y / max(h, 0.001), 0.0, 1.0));
        col = mix(col, hill, inside);
    }

    // The sun disc and its glow.
    float s = dot(d, -uSunDir);
    float size = uParams.y;
    if (size > 0.0) {
        float disc = smoothstep(cos(size), cos(size * 0.85), s);
        float glow = pow(max(s, 0.0), 48.0) * 0.35 + pow(max(s, 0.0), 6.0) * 0.08;
        col += uSun * (disc + glow);
    }
    fragColor = vec4(col, 1.0);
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

// Screen quads: rounded corners by a distance field, textures or font coverage masks, clip rects.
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
    float r = min(vShape.z, min(vShape.x, vShape.y));
    vec2 q = abs(vLocal) - (vShape.xy - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float cover = clamp(0.5 - d, 0.0, 1.0);
    vec4 c = vColor;
    if (vShape.w > 1.5) c.a *= texture(uTex, vUv).r;
    else if (vShape.w > 0.5) c *= texture(uTex, vUv);
    c.a *= cover;
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

}  // namespace vt::shaders
