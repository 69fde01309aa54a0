// config.ini reading and what each setting does at start-up.
#include <gtest/gtest.h>

#include <filesystem>

#include "config_file.h"

namespace krellshot {
namespace {

// The text as Notepad saves it as "Unicode": a byte-order mark, then two
// bytes a character (the texts here are ASCII or two-byte UTF-8 letters).
std::string Utf16(const std::string& utf8, bool bigEndian) {
    // Neither mark contains a zero byte, so building the string from a plain literal keeps both of
    // its bytes.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned c = static_cast<unsigned char>(utf8[i]);
        // Joins a two-byte UTF-8 letter into one code: D0 9C gives 0x10 << 6 plus 0x1C, which is
        // 0x041C, written as 1C 04 in little-endian order. The increment consumes the second byte,
        // so the loop does not see it again. Longer UTF-8 sequences would be decoded wrongly.
        if (c >= 0xC0) c = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// The expected numbers stand in the order shadows, lighting, quality, whatever order the text sets
// them in.
struct ConfigCase {
    const char* name;
    std::string text;
    int shadows, lighting, quality;
};

// A setting that is absent or unreadable must come out as its default: Shadows 1, Lighting 2,
// Quality 1. Numbers are not limited to the known settings, so 5 and -1 pass through. The first
// appearance of a key decides even when its value is no number: "Quality=high" followed by
// "Quality=0" leaves 1. Section and key names match in any letter case, and keys outside Main do
// not count.
TEST(Config, Cases) {
    const ConfigCase cases[] = {
        {"empty text", "", 1, 2, 1},
        {"all keys", "[Main]\nShadows=0\nLighting=1\nQuality=0\n", 0, 1, 0},
        {"hexadecimal", "[Main]\nLighting=0x2\nShadows=0X0\n", 0, 2, 1},
        {"not a number", "[Main]\nQuality=high\nLighting=1.5\nShadows=\n", 1, 2, 1},
        {"other section", "[Other]\nShadows=0\n[Main]\nQuality=0\n", 1, 2, 0},
        {"case and spaces", "[main]\r\n  shadows = 0 \r\nLIGHTING=5\r\n", 0, 5, 1},
        {"negative", "[Main]\nLighting=-1\n", 1, -1, 1},
        {"hex with no digits", "[Main]\nLighting=0x\n", 1, 2, 1},
        {"out of range", "[Main]\nLighting=99999999999\n", 1, 2, 1},
        {"a repeated key keeps its first value", "[Main]\nLighting=1\nShadows=0\nLighting=0\nSHADOWS=1\n", 0, 1, 1},
        {"a first value that is no number still counts", "[Main]\nQuality=high\nQuality=0\n", 1, 2, 1},
        {"repeated across two Main sections", "[Main]\nQuality=0\n[Other]\nQuality=5\n[Main]\nQuality=7\n", 1, 2, 0},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF[Main]\r\nShadows=0\r\n", 0, 2, 1},
        {"UTF-16 LE with a byte-order mark", Utf16("[Main]\r\nShadows=0\r\nQuality=0\r\n", false), 0, 2, 0},
        {"UTF-16 BE with a byte-order mark", Utf16("[Main]\r\nShadows=0\r\nLighting=1\r\n", true), 0, 1, 1},
        {"UTF-16 with letters beyond ASCII in a comment",
         Utf16("; \xD0\x9C\xD0\xBE\xD0\xB8 \xD0\xB8\xD0\xB3\xD1\x80\xD1\x8B\r\n[Main]\r\nShadows=0\r\n", false), 0, 2,
         1},
        {"UTF-16 cut after half a character", Utf16("[Main]\r\nShadows=0\r\n", false) + "\x41", 0, 2, 1},
        {"a mark inside the text is no mark", "[Main]\n\xEF\xBB\xBFShadows=0\n", 1, 2, 1},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the case name tells which text
    // failed.
    for (const ConfigCase& c : cases) {
        const TGameConfig config = ParseConfigText(c.text);
        EXPECT_EQ(config.Shadows, c.shadows) << c.name;
        EXPECT_EQ(config.Lighting, c.lighting) << c.name;
        EXPECT_EQ(config.Quality, c.quality) << c.name;
    }
}

// The folder is missing as well as the file; the result must equal that of an empty text, with no
// exception.
TEST(Config, MissingFileGivesDefaults) {
    const TGameConfig config =
        ReadConfigFile((std::filesystem::temp_directory_path() / "no-such-dir/config.ini").string());
    EXPECT_EQ(config.Shadows, 1);
    EXPECT_EQ(config.Lighting, 2);
    EXPECT_EQ(config.Quality, 1);
}

// One row of the lighting table: the two settings, then the plan expected from them.
struct LightingCase {
    int lighting, shadows;
    bool sceneLighting, lightmaps, mapLights, singleLight, singleShines;
    TShadowLight0 light0;
    bool volume;
};

// Each lighting value is tried with shadows on and off, to show that Shadows changes nothing but
// the shadow volume. With Lighting 0 the volume stays off even when Shadows is 1.
TEST(Config, LightingTable) {
    using enum TShadowLight0;
    // Values 1 and 2 are opposites: 1 keeps the map's lights and drops the single light, 2 does
    // the reverse. Value 5 keeps both, yet the single light does not shine, and shadow light 0 is
    // left Unchanged as with Lighting 0.
    const LightingCase cases[] = {
        {0, 1, false, false, false, false, false, Unchanged, false},
        {0, 0, false, false, false, false, false, Unchanged, false},
        {1, 1, true, true, true, false, false, NoLight, true},
        {1, 0, true, true, true, false, false, NoLight, false},
        {2, 1, true, true, false, true, true, SingleLight, true},
        {2, 0, true, true, false, true, true, SingleLight, false},
        {5, 1, true, true, true, true, false, Unchanged, true},
        {5, 0, true, true, true, true, false, Unchanged, false},
    };
    for (const LightingCase& c : cases) {
        const TLightingPlan plan = PlanLighting(c.lighting, c.shadows);
        // Both settings go into the message, since a lighting value alone would match two rows.
        const std::string name = "Lighting " + std::to_string(c.lighting) + " Shadows " + std::to_string(c.shadows);
        EXPECT_EQ(plan.sceneLighting, c.sceneLighting) << name;
        EXPECT_EQ(plan.useLightmaps, c.lightmaps) << name;
        EXPECT_EQ(plan.keepMapLights, c.mapLights) << name;
        EXPECT_EQ(plan.keepSingleLight, c.singleLight) << name;
        EXPECT_EQ(plan.singleLightShines, c.singleShines) << name;
        EXPECT_EQ(plan.shadowLight0, c.light0) << name;
        EXPECT_EQ(plan.shadowVolumeActive, c.volume) << name;
    }
}

// Only 0 selects the low plan, whose particle interval is three times as long.
TEST(Config, QualityTable) {
    const TQualityPlan low = PlanQuality(0);
    EXPECT_DOUBLE_EQ(low.particleInterval, 0.03);
    EXPECT_EQ(low.textureMapSize, 3);
    EXPECT_FALSE(low.highTextureQuality);
    // Any other number must give the high plan; 2 and -7 stand for values above and below the
    // usual 0 and 1.
    for (int quality : {1, 2, -7}) {
        const TQualityPlan high = PlanQuality(quality);
        EXPECT_DOUBLE_EQ(high.particleInterval, 0.01);
        EXPECT_EQ(high.smoothness, 2);
        EXPECT_EQ(high.spritesPerTexture, 4);
        EXPECT_TRUE(high.highTextureQuality);
    }
}

}  // namespace
}  // namespace krellshot
