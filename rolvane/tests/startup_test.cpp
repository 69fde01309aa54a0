/*
 * Checks what the game has built once it has started: materials, sky domes, the scene tree with
 * its models and collision shapes, and the camera's response to the window's width. The
 * StartupTest cases read the form that the fixture provides and run no steps themselves, so they
 * see starting values. The FailedStart case does without the fixture, because its start has to
 * fail: it makes a copy of the game folder lacking one file, builds its own form on it and expects
 * FormCreate to throw.
 */
#include <filesystem>
#include <string>

#include "game_fixture.h"
#include "scene/core/actor.h"
#include "scene/dce/collision_behaviour.h"
#include "scene/dce/dce_behaviours.h"
#include "uSkyEarth.h"

namespace rolvane::test {
namespace {

using StartupTest = GameTest;

TEST_F(StartupTest, MaterialsInTableOrderWithModulate) {
    // The order counts as well as the names, since each is compared with the material at the same
    // index.
    const char* names[] = {"TumbrixM", "TumbrixW",   "Monster",   "Pech",
                           "CubTer",   "BrillSpeed", "BrillJump", "BrillPower"};
    // Fatal on a mismatch, so the loop does not ask for an index the library lacks.
    ASSERT_EQ(form.MatLib.Count(), 8);
    for (int i = 0; i < 8; ++i) {
        const scene::TGLLibMaterial& m = form.MatLib.Materials(i);
        EXPECT_EQ(m.Name, names[i]);
        EXPECT_EQ(m.Material.Texture.TextureMode, scene::tmModulate);
        EXPECT_FALSE(m.Material.Texture.Disabled);
        EXPECT_TRUE(m.Material.Texture.HasImage());
    }
}

// The two domes: the sky's pole straight up and the ground's straight down,
// both 15 below the origin, each with a band from the horizon's pale blue and
// a band up to its pole's colour.
TEST_F(StartupTest, SkyAndEarthDomes) {
    // Shared by both domes, so sky and earth meet in the same colour at angle 0.
    const glm::vec4 horizon{0.85f, 0.85f, 0.95f, 1.0f};
    const struct {
        const char* name;
        const scene::TGLSkyDome* dome;
        float pitch;
        glm::vec3 pole;
        glm::vec4 middle, poleColour;
    } cases[] = {
        {"sky", form.SkyEarth->Sky, 90.0f, {0, 1, 0}, {0.22f, 0.69f, 0.87f, 1.0f}, {0.196078f, 0.6f, 0.8f, 1.0f}},
        {"earth", form.SkyEarth->Earth, -90.0f, {0, -1, 0}, {0.65f, 0.5f, 0.39f, 1.0f}, {0.35f, 0.16f, 0.14f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.dome, nullptr);
        EXPECT_EQ(c.dome->PitchAngle(), c.pitch);
        const glm::vec3 pole = c.dome->AbsoluteDirection();
        // The direction comes out of a rotation, so components that should be 0 may be off by a
        // rounding error; the stored settings are compared exactly.
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(pole[axis], c.pole[axis], 1e-5) << "axis " << axis;
        EXPECT_EQ(c.dome->Position.y, -15.0f);
        // Fatal, because both bands are indexed next.
        ASSERT_EQ(c.dome->Bands.size(), 2u);
        const scene::TSkyDomeBand& low = c.dome->Bands[0];
        const scene::TSkyDomeBand& high = c.dome->Bands[1];
        EXPECT_EQ(low.StartAngle, 0.0f);
        EXPECT_EQ(low.StopAngle, 15.0f);
        EXPECT_TRUE(low.StartColor == horizon);
        EXPECT_TRUE(low.StopColor == c.middle);
        EXPECT_EQ(low.Slices, 12);
        EXPECT_EQ(low.Stacks, 1);
        EXPECT_EQ(high.StartAngle, 15.0f);
        EXPECT_EQ(high.StopAngle, 90.0f);
        // The same colour ends the low band and starts the high one, so there is no visible edge
        // at 15 degrees.
        EXPECT_TRUE(high.StartColor == c.middle);
        EXPECT_TRUE(high.StopColor == c.poleColour);
        EXPECT_EQ(high.Slices, 12);
        EXPECT_EQ(high.Stacks, 4);
    }
}

TEST_F(StartupTest, SceneComposition) {
    auto& root = form.GLScene1.Objects();
    // Compared by address: the domes must be the root's first two children, so an object added
    // ahead of them fails here.
    EXPECT_EQ(&root.Children(0), form.SkyEarth->Sky);
    EXPECT_EQ(&root.Children(1), form.SkyEarth->Earth);
    // The camera hangs under the player and the sun under the camera, so both are carried along
    // when the player moves.
    EXPECT_EQ(form.CamCamera->Parent(), form.DCPlayer);
    EXPECT_EQ(form.LSSun->Parent(), form.CamCamera);
    EXPECT_EQ(Npc().Hero->Parent(), form.DCPlayer);
    EXPECT_EQ(Npc().Monster->Parent(), form.DCMonster);
    struct Case {
        scene::TGLBaseMesh* object;
        const char* material;
        float roll;
    } cases[] = {{Npc().Hero, "TumbrixM", 90},      {Npc().Monster, "Monster", -90},
                 {Npc().WinMarker, "TumbrixW", 90}, {Npc().Oven, "Pech", 90},
                 {Npc().TerrainCube, "CubTer", 90}, {Npc().SpeedGem, "BrillSpeed", 90},
                 {Npc().JumpGem, "BrillJump", 90},  {Npc().PowerGem, "BrillPower", 90}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->Material.LibMaterialName, c.material);
        EXPECT_EQ(c.object->MaterialLibrary, &form.MatLib);
        EXPECT_EQ(c.object->PitchAngle(), 90.0f);
        EXPECT_EQ(c.object->RollAngle(), c.roll);
        // An empty mesh list would mean that the model's geometry was not loaded.
        EXPECT_GT(c.object->MeshObjects.Count(), 0);
    }
    EXPECT_EQ(Npc().WinMarker->Position, glm::vec3(-1000.0f, 9.0f, 0.0f));
    EXPECT_EQ(Npc().Oven->Position, glm::vec3(-5.0f, 2.5f, 0.0f));
    auto& oven = Npc().Oven->FindBehaviour<scene::dce::TGLDCEStaticBehaviour>()->Body();
    EXPECT_EQ(oven.Shape, scene::physics::csFreeform);
    // A freeform body collides by its triangles, so with none the oven would stop nothing.
    EXPECT_GT(oven.FreeformTriangleCount(), 0u);
    EXPECT_EQ(form.CollisionManager1.Members().size(), 4u);  // hero cube + three gems
    EXPECT_EQ(Npc().Hero->FrameCount(), 28);
}

TEST_F(StartupTest, FocalLengthFollowsTheWidth) {
    // The focal length is 60 * width / 640. Width 632 gives 59.25, which shows that the result is
    // not rounded to a whole number. All widths go to one form in turn, so each result must depend
    // on the new width alone: 320 gives 30 even right after 1280.
    struct Case {
        int width;
        float focal;
    } cases[] = {{640, 60.0f}, {1280, 120.0f}, {320, 30.0f}, {632, 59.25f}};
    for (const Case& c : cases) {
        form.FormResize(c.width);
        EXPECT_FLOAT_EQ(form.CamCamera->FocalLength, c.focal);
    }
}

// A copy of the game folder with one file missing.
std::string FolderWithout(const std::string& missing) {
    namespace fs = std::filesystem;
    // Named after the missing file, so each case has its own folder.
    const fs::path folder = fs::temp_directory_path() / ("rolvane_without_" + fs::path(missing).filename().string());
    // Clears what an earlier run left; without an overwrite option the copy below fails on files
    // that already exist.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(std::string(ROLVANE_DATA_DIR) + "Models", folder / "Models", fs::copy_options::recursive);
    fs::copy(std::string(ROLVANE_DATA_DIR) + "Textures", folder / "Textures", fs::copy_options::recursive);
    // Removing a file that is not there is no error, so a misspelt name leaves the copy complete
    // and shows up as a start that did not throw.
    fs::remove(folder / missing);
    // Ends in a slash like ROLVANE_DATA_DIR, to which names are appended directly above.
    return folder.string() + "/";
}

TEST(FailedStart, MissingPictureOrModelThrowsNamingTheFile) {
    for (const char* missing : {"Textures/Ter.jpg", "Models/tumbrix.md3", "Models/Bril03.3ds"}) {
        // Built outside the try block: only FormCreate is expected to throw.
        TForm1 form(FolderWithout(missing));
        try {
            form.FormCreate();
            // Not fatal, so the remaining files are still tried.
            ADD_FAILURE() << "no error for a missing " << missing;
        } catch (const std::exception& error) {
            // Looks for the bare file name, leaving the message free in its wording and in how it
            // gives the path.
            EXPECT_NE(std::string(error.what()).find(std::filesystem::path(missing).filename().string()),
                      std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
}  // namespace rolvane::test
