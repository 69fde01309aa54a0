/*
 * Writes a small two-frame MD3 model with tags to disk, loads it into a tag list and checks the
 * transforms looked up by tag name and frame. The tests also cover the lookups that find nothing
 * and a load from a path that does not exist.
 */
#include <gtest/gtest.h>

#include "scene/core/actor.h"
#include "scene/formats/format_error.h"
#include "test_files.h"

namespace scene {
namespace {

using namespace scene::testing;

std::string WriteTagFile() {
    TestMd3 model;
    model.frames = 2;
    // The axes are a quarter turn about y, whose matrix differs from its transpose, so swapping
    // rows and columns would fail the row checks.
    TestTag torso{"tag_torso", {1, 2, 3}, {glm::vec3(0, 0, 1), glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0)}};
    TestTag head{"tag_head", {0, 0, 9}};
    TestTag torsoLater = torso;
    // Only the torso's origin changes between the frames, so row three tells which frame a lookup
    // used.
    torsoLater.origin = {4, 5, 6};
    model.tags = {{torso, head}, {torsoLater, head}};
    return WriteFile("tags/upper.md3", MakeMd3(model));
}

TEST(Md3Tags, TransformHasAxesAsRowsAndOriginInRowThree) {
    TMD3TagList tags;
    tags.LoadFromFile(WriteTagFile());
    EXPECT_EQ(tags.FrameCount(), 2);
    EXPECT_EQ(tags.TagCount(), 2);
    const TMatrix m = tags.GetTransform("tag_torso", 1);
    EXPECT_EQ(glm::vec4(m[0]), glm::vec4(0, 0, 1, 0));
    EXPECT_EQ(glm::vec4(m[1]), glm::vec4(0, 1, 0, 0));
    EXPECT_EQ(glm::vec4(m[2]), glm::vec4(-1, 0, 0, 0));
    EXPECT_EQ(glm::vec4(m[3]), glm::vec4(4, 5, 6, 1));
    EXPECT_EQ(glm::vec4(tags.GetTransform("tag_torso", 0)[3]), glm::vec4(1, 2, 3, 1));
}

TEST(Md3Tags, NamesAreTrimmedAndCaseBlind) {
    TMD3TagList tags;
    tags.LoadFromFile(WriteTagFile());
    EXPECT_EQ(glm::vec4(tags.GetTransform("  TAG_Head ", 0)[3]), glm::vec4(0, 0, 9, 1));
}

TEST(Md3Tags, MissingTagOrEmptyTableGivesIdentity) {
    TMD3TagList tags;
    // Asked before anything is loaded, when the table has no frames to pick from.
    EXPECT_EQ(tags.GetTransform("tag_flash", 0), TMatrix(1.0f));
    tags.LoadFromFile(WriteTagFile());
    EXPECT_EQ(tags.GetTransform("tag_flash", 0), TMatrix(1.0f));
    // Frames outside the table use the nearest stored frame.
    EXPECT_EQ(glm::vec4(tags.GetTransform("tag_torso", 99)[3]), glm::vec4(4, 5, 6, 1));
    EXPECT_EQ(glm::vec4(tags.GetTransform("tag_torso", -3)[3]), glm::vec4(1, 2, 3, 1));
}

TEST(Md3Tags, MissingFileNamesTheFile) {
    TMD3TagList tags;
    try {
        tags.LoadFromFile("models/players/none/lower.md3");
        // Reached only if the load did not throw; without it a silent return would pass.
        FAIL();
    } catch (const formats::MissingFileError& error) {
        EXPECT_STREQ(error.what(), "File not found: \"models/players/none/lower.md3\"");
    }
}

}  // namespace
}  // namespace scene
