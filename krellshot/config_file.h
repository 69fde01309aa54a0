#pragma once
// The three options of "config.ini" and what each lighting, shadow and
// quality value means for the scene.
#include <string>

namespace krellshot {

struct TGameConfig {
    int Shadows = 1;
    int Lighting = 2;
    int Quality = 1;
};

// A decimal integer, or hexadecimal after "0x"; anything else gives fallback.
int ParseConfigInteger(const std::string& text, int fallback);
// INI text: keys of section "Main" (names and section without regard to
// case); a key given twice keeps its first value. The text is the file's
// bytes as Notepad may save them: UTF-8 with or without a byte-order mark,
// or UTF-16 (little or big endian) with one.
TGameConfig ParseConfigText(const std::string& text);
// A missing or unreadable file gives the defaults.
TGameConfig ReadConfigFile(const std::string& path);

enum class TShadowLight0 { Unchanged, NoLight, SingleLight };

// What a Lighting value does at start-up.
struct TLightingPlan {
    bool sceneLighting = true;
    bool useLightmaps = true;
    bool keepMapLights = true;    // `Lights` and its children stay
    bool keepSingleLight = true;  // `singlelight` stays in the scene
    bool singleLightShines = false;
    TShadowLight0 shadowLight0 = TShadowLight0::Unchanged;
    bool shadowVolumeActive = false;
};
TLightingPlan PlanLighting(int lighting, int shadows);

// What a Quality value does to the particles and the template texture.
struct TQualityPlan {
    double particleInterval = 0.01;
    int smoothness = 2;
    int spritesPerTexture = 4;
    int textureMapSize = 9;
    bool highTextureQuality = true;  // no compression, anisotropic, rgba
};
TQualityPlan PlanQuality(int quality);

}  // namespace krellshot
