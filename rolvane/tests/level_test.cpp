/*
 * Checks the level that FormCreate builds: how many blocks there are, where they stand, what
 * collision body each one has, and that the hero comes to rest on them. The blocks are found as
 * the proxy objects directly under the scene's root, so the tests see the built scene and not the
 * data behind it.
 */
#include <algorithm>
#include <map>
#include <tuple>

#include "game_fixture.h"
#include "scene/dce/dce_behaviours.h"

namespace rolvane::test {
namespace {

using Place = std::tuple<float, float, float>;

// Counts the blocks at each place and, in proxies, all of them; the two differ where blocks share
// a place. Places are compared as exact floats, without a tolerance. Root children that are not
// proxies are skipped.
std::map<Place, int> BlockPlaces(TForm1& form, int* proxies) {
    std::map<Place, int> places;
    *proxies = 0;
    auto& root = form.GLScene1.Objects();
    for (int i = 0; i < root.Count(); ++i) {
        auto* block = dynamic_cast<scene::TGLProxyObject*>(&root.Children(i));
        if (!block) continue;
        ++*proxies;
        EXPECT_EQ(block->MasterObject.get(), form.PlayerNPC->TerrainCube);
        ++places[{block->Position.x, block->Position.y, block->Position.z}];
    }
    return places;
}

using LevelTest = GameTest;

TEST_F(LevelTest, EightyTwoBlocksWithTheDoubledPlacesKept) {
    int proxies = 0;
    const auto places = BlockPlaces(form, &proxies);
    EXPECT_EQ(proxies, 82);
    // 82 blocks less the three second ones leave 79 places.
    EXPECT_EQ(places.size(), 79u);  // three places hold two blocks
    for (const Place& doubled : {Place{170, -15, 0}, Place{115, -20, 0}, Place{125, -15, 0}})
        EXPECT_EQ(places.count(doubled) ? places.at(doubled) : 0, 2);
}

TEST_F(LevelTest, LandmarksOfTheLayout) {
    int proxies = 0;
    const auto places = BlockPlaces(form, &proxies);
    // Absent places matter as much as present ones: at height 10 there are blocks at x = 110 and
    // 120 but none at 115, a gap one block wide.
    struct Case {
        Place place;
        bool present;
    } cases[] = {
        {{5, 0, 0}, true},      {{-5, 0, 0}, true},       {{-10, 0, 0}, true},    {{40, 0, 0}, true},
        {{45, -2.5f, 0}, true}, {{80, -20, 0}, true},     {{120, -30, 0}, false}, {{85, -30, 0}, true},
        {{115, -30, 0}, true},  {{125, -27.5f, 0}, true}, {{150, -15, 0}, true},  {{170, 0, 0}, true},
        {{165, 0, 5}, true},    {{75, 25, 0}, true},      {{80, 25, 5}, true},    {{110, 10, 0}, true},
        {{120, 10, 0}, true},   {{105, 10, 0}, false},    {{115, 10, 0}, false},  {{125, 10, 0}, false},
        {{140, 10, 0}, true},   {{0, 0, 0}, false},  // the terrain cube itself is not a proxy
    };
    for (const Case& c : cases)
        EXPECT_EQ(places.count(c.place) > 0, c.present)
            << std::get<0>(c.place) << ", " << std::get<1>(c.place) << ", " << std::get<2>(c.place);
}

TEST_F(LevelTest, EveryBlockIsASolidFiveUnitBoxOfTheManager) {
    auto& root = form.GLScene1.Objects();
    for (int i = 0; i < root.Count(); ++i) {
        auto* block = dynamic_cast<scene::TGLProxyObject*>(&root.Children(i));
        if (!block) continue;
        auto* behaviour = block->FindBehaviour<scene::dce::TGLDCEStaticBehaviour>();
        // Stops the test here, since the next line dereferences the pointer.
        ASSERT_NE(behaviour, nullptr);
        auto& body = behaviour->Body();
        EXPECT_EQ(body.Manager(), &form.GLDCEManager1);
        EXPECT_EQ(body.Shape, scene::physics::csBox);
        EXPECT_EQ(body.Size, glm::vec3(5.0f));
        EXPECT_EQ(body.Friction, 20.0f);
        EXPECT_TRUE(body.Solid && body.Active);
    }
    // blocks + terrain cube + oven + win marker + monster
    EXPECT_EQ(form.GLDCEManager1.Statics().size(), 86u);
}

TEST_F(LevelTest, HeroLandsOnTheStartingFloor) {
    // Two seconds of game time with no key held, so x should not drift while the hero falls.
    Steps(100);
    EXPECT_NEAR(form.DCPlayer->Position.x, 0.0f, 0.01f);
    EXPECT_NEAR(form.DCPlayer->Position.y, 3.5f, 0.1f);  // block top 2.5 + radius 1
    EXPECT_TRUE(Body().InGround());
}

}  // namespace
}  // namespace rolvane::test
