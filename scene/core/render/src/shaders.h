#pragma once
// The one shader program: lit or unlit, textured (modulate or replace),
// vertex colours, a lightmap on unit 1, alpha test, up to eight omni lights
// with constant, linear and quadratic attenuation.
namespace scene::render {

inline constexpr int kMaxLights = 8;

inline constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec2 aLightmapCoord;
layout(location = 4) in vec4 aColour;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vTexCoord;
out vec2 vLightmapCoord;
out vec4 vColour;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vTexCoord = aTexCoord;
    vLightmapCoord = aLightmapCoord;
    vColour = aColour;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vTexCoord;
in vec2 vLightmapCoord;
in vec4 vColour;
out vec4 fragColour;
uniform bool uLighting;
uniform int uLightCount;
uniform vec3 uLightPosition[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightDiffuse[8];
uniform vec3 uLightAttenuation[8];
uniform vec4 uSceneAmbient;
uniform vec4 uAmbient;
uniform vec4 uDiffuse;
uniform vec4 uEmission;
uniform bool uTextured;
uniform bool uReplace;
uniform sampler2D uTexture;
uniform bool uLightmapped;
uniform sampler2D uLightmap;
uniform float uAlphaTest;
uniform float uAlpha;
void main() {
    vec4 colour;
    if (uLighting) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 lit = uEmission.rgb + uSceneAmbient.rgb * uAmbient.rgb;
        for (int i = 0; i < uLightCount; ++i) {
            vec3 toLight = uLightPosition[i] - vWorldPosition;
            float d = length(toLight);
            float att = 1.0 / max(uLightAttenuation[i].x + uLightAttenuation[i].y * d +
                                  uLightAttenuation[i].z * d * d, 1e-4);
            float diffuse = d > 0.0 ? max(dot(n, toLight / d), 0.0) : 1.0;
            lit += att * (uLightAmbient[i].rgb * uAmbient.rgb + diffuse * uLightDiffuse[i].rgb * uDiffuse.rgb);
        }
        colour = vec4(min(lit, vec3(1.0)), uDiffuse.a);
    } else {
        colour = uDiffuse;
    }
    colour *= vColour;
    if (uTextured) {
        vec4 texel = texture(uTexture, vTexCoord);
        colour = uReplace ? texel : colour * texel;
    }
    if (uLightmapped) colour.rgb *= texture(uLightmap, vLightmapCoord).rgb;
    colour.a *= uAlpha;
    if (colour.a < uAlphaTest) discard;
    fragColour = colour;
}
)";

}  // namespace scene::render
