// The games pass file names as they write them ("models\players\..."): the
// loaders alone turn them into names the host opens.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "scene/core/actor.h"
#include "scene/core/material.h"
#include "scene/core/scene.h"
#include "test_files.h"

namespace scene {
namespace {

using namespace scene::testing;

// The files of one small model, below the test folder in "paths/model/".
void WriteModelFiles() {
    TestMd3 model;
    model.frames = 2;
    model.tags = {{TestTag{"tag_torso", {1, 2, 3}}}, {TestTag{"tag_torso", {4, 5, 6}}}};
    WriteFile("paths/model/upper.md3", MakeMd3(model));
    WriteFile("paths/model/skin.tga", MakeTga(2, 2, {0, 255, 0, 255}));
    WriteText("paths/model/animation.cfg", "0 2 2 20 // BOTH_DEATH1\n");
    // The skin names its picture with "\" too.
    WriteText("paths/model/upper_default.skin", "body," + TestFolder() + "paths\\model\\skin.tga\n");
}

TEST(LoaderPaths, EveryLoaderOpensNamesWrittenWithEitherSeparator) {
    WriteModelFiles();
    struct Case {
        const char* loader;
        const char* file;
        // Loads the named file and tells whether its content arrived.
        std::function<bool(const std::string& name)> load;
    } cases[] = {
        {"mesh", "upper.md3",
         [](const std::string& name) {
             TGLActor actor;
             actor.LoadFromFile(name);
             return actor.FrameCount() == 2;
         }},
        {"tag list", "upper.md3",
         [](const std::string& name) {
             TMD3TagList tags;
             tags.LoadFromFile(name);
             return tags.FrameCount() == 2 && tags.TagCount() == 1;
         }},
        {"picture", "skin.tga",
         [](const std::string& name) {
             TGLTexture texture;
             texture.LoadFromFile(name);
             return texture.HasImage();
         }},
        {"animation list", "animation.cfg",
         [](const std::string& name) {
             TGLActor actor;
             actor.LoadAnimations(name, "BOTH");
             return actor.Animations.size() == 1;
         }},
        {"skin", "upper_default.skin",
         [](const std::string& name) {
             TGLScene scene;
             TGLMaterialLibrary library;
             auto& actor = scene.Objects().AddNewChild<TGLActor>();
             actor.MaterialLibrary = &library;
             actor.LoadFromFile(TestFolder() + "paths/model/upper.md3");
             actor.LoadSkin(name);
             // A skin or picture that is not found leaves the part untextured.
             return library.Count() == 1 &&
                    actor.MeshObjects[0].FaceGroups[0]->MaterialName == library.Materials(0).Name;
         }},
    };
    for (const Case& c : cases)
        for (const char* folder : {"paths/model/", "paths\\model\\"}) {
            const std::string name = TestFolder() + folder + c.file;
            bool loaded = false;
            EXPECT_NO_THROW(loaded = c.load(name)) << c.loader << ": " << name;
            EXPECT_TRUE(loaded) << c.loader << ": " << name;
        }
}

}  // namespace
}  // namespace scene
