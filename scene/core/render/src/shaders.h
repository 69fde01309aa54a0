#pragma once
// The shader program, compiled in variants: each feature a material may use
// is switched in with a #define rather than tested per pixel, because on a
// software rasteriser every branch and every unused lookup costs for every
// fragment, and a shader that may discard loses the early depth test.
// Lighting is per vertex (up to eight omni lights with constant, linear and
// quadratic attenuation), as fixed-function lighting was. The back side's
// colour is only made where back faces can be seen (face culling off): an
// interpolated value costs every fragment.
#include <string>

#include "scene/render/glsl_version.h"

namespace scene::render {

inline constexpr int kMaxLights = 8;

enum ShaderFeature : int {
    kFeatureLit = 1,
    kFeatureTextured = 2,
    kFeatureReplace = 4,  // only with kFeatureTextured
    kFeatureLightmapped = 8,
    kFeatureAlphaTest = 16,
    kFeatureTwoSided = 32,  // only with kFeatureLit
    kFeatureVariants = 64,
};

inline constexpr const char* kVertexShaderBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec2 aLightmapCoord;
layout(location = 4) in vec4 aColour;
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec2 vTexCoord;
out vec2 vLightmapCoord;
uniform vec4 uDiffuse;
out vec4 vFront;  // material, light and vertex colour together
#ifdef TWO_SIDED
out vec4 vBack;
#endif
#ifdef LIT
uniform mat3 uNormalMatrix;
uniform int uLightCount;
uniform vec3 uLightPosition[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightDiffuse[8];
uniform vec3 uLightAttenuation[8];
uniform vec4 uSceneAmbient;
uniform vec4 uAmbient;
uniform vec4 uEmission;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
#ifdef LIT
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 base = uEmission.rgb + uSceneAmbient.rgb * uAmbient.rgb;
    vec3 front = base;
#ifdef TWO_SIDED
    vec3 back = base;
#endif
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPosition[i] - world.xyz;
        float d = length(toLight);
        float att = 1.0 / max(uLightAttenuation[i].x + uLightAttenuation[i].y * d +
                              uLightAttenuation[i].z * d * d, 1e-4);
        float facing = d > 0.0 ? dot(n, toLight / d) : 1.0;
        vec3 ambient = uLightAmbient[i].rgb * uAmbient.rgb;
        vec3 diffuse = uLightDiffuse[i].rgb * uDiffuse.rgb;
        front += att * (ambient + max(facing, 0.0) * diffuse);
#ifdef TWO_SIDED
        back += att * (ambient + max(d > 0.0 ? -facing : 1.0, 0.0) * diffuse);
#endif
    }
    vFront = vec4(min(front, vec3(1.0)), uDiffuse.a) * aColour;
#ifdef TWO_SIDED
    vBack = vec4(min(back, vec3(1.0)), uDiffuse.a) * aColour;
#endif
#else
    vFront = uDiffuse * aColour;
#endif
    vTexCoord = aTexCoord;
    vLightmapCoord = aLightmapCoord;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kFragmentShaderBody = R"(
in vec2 vTexCoord;
in vec2 vLightmapCoord;
in vec4 vFront;
out vec4 fragColour;
uniform float uAlpha;
#ifdef TWO_SIDED
in vec4 vBack;
#endif
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
#ifdef LIGHTMAPPED
uniform sampler2D uLightmap;
#endif
#ifdef ALPHA_TEST
uniform float uAlphaTest;
#endif
void main() {
#ifdef TWO_SIDED
    vec4 colour = gl_FrontFacing ? vFront : vBack;
#else
    vec4 colour = vFront;
#endif
#ifdef TEXTURED
#ifdef REPLACE
    colour = texture(uTexture, vTexCoord);
#else
    colour *= texture(uTexture, vTexCoord);
#endif
#endif
#ifdef LIGHTMAPPED
    colour.rgb *= texture(uLightmap, vLightmapCoord).rgb;
#endif
    colour.a *= uAlpha;
#ifdef ALPHA_TEST
    if (colour.a < uAlphaTest) discard;
#endif
    fragColour = colour;
}
)";

// The #version line and the defines of one variant.
inline std::string ShaderPrelude(int features) {
    std::string prelude = kGlslVersion;
    if (features & kFeatureLit) prelude += "#define LIT 1\n";
    if (features & kFeatureTextured) prelude += "#define TEXTURED 1\n";
    if ((features & kFeatureTextured) && (features & kFeatureReplace)) prelude += "#define REPLACE 1\n";
    if (features & kFeatureLightmapped) prelude += "#define LIGHTMAPPED 1\n";
    if (features & kFeatureAlphaTest) prelude += "#define ALPHA_TEST 1\n";
    if ((features & kFeatureLit) && (features & kFeatureTwoSided)) prelude += "#define TWO_SIDED 1\n";
    return prelude;
}

}  // namespace scene::render
