/*
 * Feeds skin text with mixed line endings to the parser and checks which surfaces survive, then
 * checks that loading an absent file returns false with an error naming the path.
 */
#include <gtest/gtest.h>

#include "scene/formats/skin.h"

namespace scene::formats {
namespace {

TEST(SkinReader, MapsSurfacesAndIgnoresTagLines) {
    const SkinFile skin = ParseSkin(
        "tag_torso,\r\n"
        "u_torso,models/players/razor/upper.tga\r\n"
        "\r\n"
        "  u_arms , models/players/razor/arms.jpg  \r\n"
        "no comma here\n"
        ",orphan.tga\n"
        "tag_weapon,");
    // Tag lines, the blank line, the line without a comma and the one with an empty name add no
    // entry.
    ASSERT_EQ(skin.entries.size(), 2u);
    EXPECT_EQ(skin.entries[0].surfaceName, "u_torso");
    EXPECT_EQ(skin.entries[1].picturePath, "models/players/razor/arms.jpg");
    ASSERT_NE(skin.pictureFor("U_ARMS"), nullptr);
    EXPECT_EQ(*skin.pictureFor("U_ARMS"), "models/players/razor/arms.jpg");
    EXPECT_EQ(skin.pictureFor("tag_torso"), nullptr);
}

TEST(SkinReader, MissingFileIsNotAnError) {
    SkinFile skin;
    std::string error;
    EXPECT_FALSE(TryLoadSkin("models/none/lower_default.skin", skin, error));
    EXPECT_NE(error.find("models/none/lower_default.skin"), std::string::npos) << error;
}

}  // namespace
}  // namespace scene::formats
