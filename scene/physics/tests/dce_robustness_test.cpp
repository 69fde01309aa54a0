// Bad input never crashes the simulation nor spreads into it.
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "physics_world.h"

namespace scene::physics {
namespace {

using testing::floorMesh;
using testing::PhysicsWorld;

constexpr double kDt = 0.01;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One NaN or infinite component is enough to fail the whole vector.
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(DceRobustness, BadTrianglesAreDroppedAndTheRestStillHolds) {
    PhysicsWorld w;
    w.manager.Gravity = -200.0f;
    TriangleMesh mesh = floorMesh(0.0f, 500.0f, 4);
    // Counted before the bad entries go in: 2 · 4² = 32 triangles.
    const std::size_t good = mesh.indices.size() / 3;
    mesh.positions.push_back({kNaN, 0, 0});
    // The floor has 5 · 5 = 25 positions, so the added one gets index 25, a valid index that leads
    // to an unusable corner.
    const auto nan = static_cast<std::uint32_t>(mesh.positions.size() - 1);
    // Positions 0, 1 and 2 are neighbours in the floor's first row and share y and z, which is why
    // they span no area.
    mesh.indices.insert(mesh.indices.end(), {0, 0, 1,      // repeated corner: no area
                                             0, 1, 2,      // three corners on one line
                                             0, 1, 99999,  // index past the positions
                                             0, 1, nan,    // a corner that is not a number
                                             3, 4});       // a trailing partial triangle
    PlainOwner& mapOwner = w.addOwner(glm::vec3(0.0f));
    TGLDCEStatic& map = w.addFreeform(mapOwner, mesh, 10.0f);
    EXPECT_EQ(map.FreeformTriangleCount(), good);
    // The two leftover indices count as one dropped triangle, giving 4 + 1 = 5.
    EXPECT_EQ(map.DroppedTriangleCount(), 5u);

    PlainOwner& actor = w.addOwner(glm::vec3(0, 100, 0));
    TGLDCEDynamic& body = w.addDynamic(actor, glm::vec3(20, 30, 20));
    // The fall of 70 units takes √0.7 ≈ 0.84 s, so two seconds show whether the remaining
    // triangles still carry a body.
    w.run(200, kDt);
    EXPECT_TRUE(body.InGround());
    EXPECT_NEAR(actor.position.y, 30.0f, 0.3f);
}

TEST(DceRobustness, ZeroSizesAreHarmless) {
    PhysicsWorld w;
    w.manager.Gravity = -200.0f;
    PlainOwner& mapOwner = w.addOwner(glm::vec3(0.0f));
    w.addFreeform(mapOwner, floorMesh(0.0f, 500.0f, 4), 10.0f);
    // Zero-sized statics block nothing; a flat box still blocks from above.
    PlainOwner& pointOwner = w.addOwner(glm::vec3(0, 200, 0));
    w.addStatic(pointOwner, csBox, glm::vec3(0.0f), 1.0f);
    PlainOwner& flatOwner = w.addOwner(glm::vec3(100, 50, 0));
    w.addStatic(flatOwner, csBox, glm::vec3(40, 0, 40), 1.0f);
    PlainOwner& dotOwner = w.addOwner(glm::vec3(-100, 200, 0));
    w.addStatic(dotOwner, csEllipsoid, glm::vec3(0.0f), 1.0f);

    // Each body starts straight above one of the statics: tiny over the point box, onFlat over the
    // flat box and nanSized over the zero ellipsoid. Their falls therefore lead right through, or
    // onto, the shape in question.
    PlainOwner& tiny = w.addOwner(glm::vec3(0, 300, 0));
    TGLDCEDynamic& tinyBody = w.addDynamic(tiny, glm::vec3(0.0f));
    PlainOwner& onFlat = w.addOwner(glm::vec3(100, 100, 0));
    TGLDCEDynamic& onFlatBody = w.addDynamic(onFlat, glm::vec3(1.0f));
    PlainOwner& nanSized = w.addOwner(glm::vec3(-100, 300, 0));
    TGLDCEDynamic& nanSizedBody = w.addDynamic(nanSized, glm::vec3(kNaN, kInf, -1.0f));
    // The longest fall, about 300 units, takes √3 ≈ 1.73 s of these 3 s.
    w.run(300, kDt);
    EXPECT_TRUE(finite(tiny.position));
    EXPECT_TRUE(tinyBody.InGround());
    EXPECT_NEAR(tiny.position.y, 0.0f, 0.05f);
    EXPECT_TRUE(onFlatBody.InGround());
    // The flat box has its top at its owner's height of 50, and the body's radius of 1 keeps its
    // centre at 51.
    EXPECT_NEAR(onFlat.position.y, 51.0f, 0.05f);
    EXPECT_TRUE(finite(nanSized.position));
    // No resting height is checked here, because a size of NaN, infinity and −1 gives no radius to
    // expect one from. Landing with a finite position is all that is asked.
    EXPECT_TRUE(nanSizedBody.InGround());
}

TEST(DceRobustness, NonFinitePositionIsPutBackToTheLastGoodOne) {
    PhysicsWorld w;
    w.manager.Gravity = -200.0f;
    PlainOwner& mapOwner = w.addOwner(glm::vec3(0.0f));
    w.addFreeform(mapOwner, floorMesh(0.0f, 500.0f, 4), 10.0f);
    PlainOwner& actor = w.addOwner(glm::vec3(0, 30.5f, 0));
    TGLDCEDynamic& body = w.addDynamic(actor, glm::vec3(20, 30, 20));
    // These steps give the body valid positions to fall back on and let it come to rest.
    w.run(20, kDt);
    const glm::vec3 good = actor.position;
    // Given a speed first, so that the zero found after the reset is a real change and not just
    // the speed it had at rest.
    body.SetSpeed(glm::vec3(0, 0, 100));

    // Only x and z are bad here, yet the whole vector is put back, including y, which was finite.
    actor.position = glm::vec3(kNaN, 0, kInf);
    w.run(1, kDt);
    // An exact comparison: the step that restores the position does not also move the body by
    // gravity or by its old speed.
    EXPECT_EQ(actor.position, good);
    EXPECT_EQ(body.Speed(), glm::vec3(0.0f));
    EXPECT_EQ(body.PositionResets(), 1);
    w.run(20, kDt);
    EXPECT_TRUE(body.InGround());
    EXPECT_NEAR(actor.position.y, 30.0f, 0.3f);
}

TEST(DceRobustness, BodyWithoutAGoodPositionIsSkippedAndIgnoredByOthers) {
    PhysicsWorld w;
    w.manager.Gravity = -200.0f;
    PlainOwner& mapOwner = w.addOwner(glm::vec3(0.0f));
    w.addFreeform(mapOwner, floorMesh(0.0f, 500.0f, 4), 10.0f);
    // NaN from the moment it is created, so unlike in the test above there is no earlier position
    // to return to.
    PlainOwner& lost = w.addOwner(glm::vec3(kNaN));
    w.addDynamic(lost, glm::vec3(20, 30, 20));
    PlainOwner& actor = w.addOwner(glm::vec3(0, 100, 0));
    TGLDCEDynamic& body = w.addDynamic(actor, glm::vec3(20, 30, 20));
    w.run(100, kDt);
    // The position stays NaN: no replacement such as the origin is made up for the lost body.
    EXPECT_TRUE(std::isnan(lost.position.x));
    // The other body lands as if it were alone; its 70 units take about 0.84 s of the one second
    // run.
    EXPECT_TRUE(body.InGround());
    EXPECT_NEAR(actor.position.y, 30.0f, 0.3f);
}

TEST(DceRobustness, NonFiniteInputsAreIgnored) {
    PhysicsWorld w;
    w.manager.Gravity = -200.0f;
    PlainOwner& mapOwner = w.addOwner(glm::vec3(0.0f));
    TGLDCEStatic& map = w.addFreeform(mapOwner, floorMesh(0.0f, 500.0f, 4), kNaN);
    map.BounceFactor = kInf;
    PlainOwner& actor = w.addOwner(glm::vec3(0, 100, 0));
    // Map and body both carry a NaN friction, and it stays in place for all the steps below, so
    // each contact has to cope with it.
    TGLDCEDynamic& body = w.addDynamic(actor, glm::vec3(20, 30, 20), kNaN);
    body.ApplyAccel(glm::vec3(kNaN, 0, 0));
    body.SetSpeed(glm::vec3(kInf, 0, 0));
    body.Jump(kNaN, 100.0f);
    // Neither a NaN nor a negative time step may move anything, so the position is still exactly
    // the starting one. It also shows that the bad speed and jump above did not act.
    w.manager.Step(kNaN);
    w.manager.Step(-1.0);
    EXPECT_EQ(actor.position, glm::vec3(0, 100, 0));
    w.run(100, kDt);
    EXPECT_TRUE(finite(actor.position));
    EXPECT_TRUE(body.InGround());
    EXPECT_NEAR(actor.position.y, 30.0f, 0.3f);

    PlainOwner& movedMap = w.addOwner(glm::vec3(0.0f));
    movedMap.position = glm::vec3(kNaN);  // a static whose owner is lost blocks nothing
    w.addStatic(movedMap, csBox, glm::vec3(1000.0f), 1.0f);
    w.run(10, kDt);
    // The body already rests on the floor; the point is that the NaN of the static's owner does
    // not reach its position.
    EXPECT_TRUE(finite(actor.position));
}

TEST(DceRobustness, ContactsPerStepAreBounded) {
    PhysicsWorld w;
    w.manager.Gravity = -200.0f;
    // Three contacts a step are too few for the ten bodies below, which all reach the floor
    // together, so the limit really comes into play.
    w.manager.MaxContactsPerStep = 3;
    PlainOwner& mapOwner = w.addOwner(glm::vec3(0.0f));
    w.addFreeform(mapOwner, floorMesh(0.0f, 500.0f, 4), 10.0f);
    std::vector<PlainOwner*> bodies;
    for (int i = 0; i < 10; ++i) {
        // Centres 50 apart from −225 to 225 with radii of 20 leave 10 units between neighbours, so
        // the bodies meet only the floor. All start one unit above it.
        bodies.push_back(&w.addOwner(glm::vec3(-225.0f + 50.0f * static_cast<float>(i), 31.0f, 0)));
        w.addDynamic(*bodies.back(), glm::vec3(20, 30, 20));
    }
    for (int i = 0; i < 100; ++i) {
        w.manager.Step(kDt);
        EXPECT_LE(w.manager.ContactsLastStep(), 3);
    }
    // Running out of contacts must not let a body through the floor, so even those beyond the
    // limit have to stay at their resting height or above.
    for (PlainOwner* b : bodies) EXPECT_GE(b->position.y, 30.0f - 0.01f);  // none sank
}

TEST(DceRobustness, RandomSoupAndRandomBodiesStayFinite) {
    // The fixed seed repeats the same scene from run to run. The distributions and the order in
    // which arguments are evaluated may differ between toolchains, so no check below relies on
    // particular values.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> place(-50.0f, 50.0f);
    std::uniform_real_distribution<float> size(0.0f, 8.0f);
    std::uniform_int_distribution<int> pick(0, 5);
    PhysicsWorld w;
    w.manager.Gravity = -200.0f;
    TriangleMesh soup;
    // Corners lie between −110 and −10 in height, and the bodies start between 10 and 110, above
    // them.
    for (int i = 0; i < 300; ++i) soup.positions.emplace_back(place(random), place(random) - 60.0f, place(random));
    // 900 indices make 300 triangles. Of the values 0 to 309 only 0 to 299 name a position.
    for (int i = 0; i < 900; ++i)
        soup.indices.push_back(static_cast<std::uint32_t>(random() % 310));  // some past the end
    PlainOwner& soupOwner = w.addOwner(glm::vec3(0.0f));
    w.addFreeform(soupOwner, soup, 5.0f, 2);
    for (int i = 0; i < 10; ++i) {
        PlainOwner& o = w.addOwner(glm::vec3(place(random), place(random), place(random)));
        w.addStatic(o, pick(random) < 3 ? csBox : csEllipsoid, glm::vec3(size(random), size(random), size(random)),
                    1.0f);
    }
    std::vector<TGLDCEDynamic*> bodies;
    for (int i = 0; i < 30; ++i) {
        PlainOwner& o = w.addOwner(glm::vec3(place(random), place(random) + 60.0f, place(random)));
        TGLDCEDynamic& body = w.addDynamic(o, glm::vec3(size(random), size(random), size(random)));
        body.SlideOrBounce = pick(random) < 2 ? csbBounce : csbSlide;
        // Sizes run from 0 to 8, so the factor stays between 0 and 1.
        body.BounceFactor = size(random) / 8.0f;
        body.MaxRecursionDepth = pick(random) - 1;  // includes 0 and −1
        bodies.push_back(&body);
    }
    for (int step = 0; step < 300; ++step) {
        for (TGLDCEDynamic* body : bodies) {
            body->ApplyAccel(glm::vec3(place(random), 0, place(random)) * 40.0f);
            if (pick(random) == 0) body->Jump(size(random), 50.0f);
        }
        // Every fiftieth step, the first included, lasts 0.2 s, twenty times the usual, so bodies
        // also make long moves through the soup.
        w.manager.Step(step % 50 == 0 ? 0.2 : kDt);
    }
    // Where the bodies end up is left open; only a NaN or infinity anywhere counts as a failure.
    for (const auto& owner : w.owners) EXPECT_TRUE(finite(owner->position));
    for (TGLDCEDynamic* body : bodies) EXPECT_TRUE(finite(body->Speed()));
}

// PhysicsWorld destroys its manager last; here the order is reversed. Both bodies hold the
// manager's address, so its destruction has to clear their pointers, or the calls below would
// reach freed memory.
TEST(DceRobustness, ManagerGoneBeforeItsBodies) {
    auto manager = std::make_unique<TGLDCEManager>();
    PlainOwner owner;
    TGLDCEDynamic body(owner);
    TGLDCEStatic wall(owner);
    body.SetManager(manager.get());
    wall.SetManager(manager.get());
    manager.reset();
    EXPECT_EQ(body.Manager(), nullptr);
    EXPECT_EQ(wall.Manager(), nullptr);
    body.DoProgress(kDt);  // no manager: nothing moves
    EXPECT_EQ(owner.position, glm::vec3(0.0f));
}

}  // namespace
}  // namespace scene::physics
