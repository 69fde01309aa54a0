/*
 * Steps small scenes and checks the order in which a step reaches children, behaviours, effects,
 * handlers and cadencer subscribers, also when a handler frees or takes out objects while the step
 * is running. Logging behaviours, effects and handlers append names to one shared log, which the
 * tests compare with a written-out sequence. That log outlives a single test, so the tests that
 * read it clear it first. The remaining tests look at child counts or run counters instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "scene/core/cadencer.h"
#include "scene/core/objects.h"
#include "scene/core/scene.h"

namespace scene {
namespace {

std::vector<std::string> g_log;

// The owner's name is read when the entry is written, so an object may be named after its
// behaviour is made, but before the first step. The entry from OwnerFreeing also needs the owner's
// name to be still readable while the owner is being freed.
class LoggingBehaviour : public TGLBehaviour {
public:
    using TGLBehaviour::TGLBehaviour;
    void DoProgress(const TProgressTimes&) override { g_log.push_back(OwnerBaseSceneObject().Name + ".behaviour"); }
    void OwnerFreeing() override { g_log.push_back(OwnerBaseSceneObject().Name + ".freeing"); }
};

class LoggingEffect : public TGLObjectEffect {
public:
    using TGLObjectEffect::TGLObjectEffect;
    void DoProgress(const TProgressTimes&) override { g_log.push_back(OwnerBaseSceneObject().Name + ".effect"); }
};

// Adds a child that logs three entries a step: its behaviour, its effect and its bare name from
// the handler. The reference stays usable only as long as the object exists, since the caller gets
// no ownership with it.
TGLBaseSceneObject& Logged(TGLBaseSceneObject& parent, const std::string& name) {
    auto& object = parent.AddNewChild<TGLDummyCube>();
    object.Name = name;
    object.GetOrCreateBehaviour<LoggingBehaviour>();
    object.GetOrCreateEffect<LoggingEffect>();
    object.OnProgress = [](TGLBaseSceneObject& sender, double, double) { g_log.push_back(sender.Name); };
    return object;
}

TEST(Progress, ChildrenLastFirstThenBehavioursEffectsHandler) {
    g_log.clear();
    TGLScene scene;
    auto& a = Logged(scene.Objects(), "a");
    Logged(a, "a0");
    auto& a1 = Logged(a, "a1");
    Logged(a1, "a1x");
    Logged(scene.Objects(), "b");
    scene.Progress(0.1, 0.1);
    // b was added after a, so its entries come first. Within a, the later child a1 goes before a0,
    // and a1x before its parent a1. Five objects with three entries each make fifteen.
    const std::vector<std::string> expected{"b.behaviour",   "b.effect",   "b",                                       //
                                            "a1x.behaviour", "a1x.effect", "a1x", "a1.behaviour", "a1.effect", "a1",  //
                                            "a0.behaviour",  "a0.effect",  "a0",  "a.behaviour",  "a.effect",  "a"};
    EXPECT_EQ(g_log, expected);
}

TEST(Progress, CadencerStepsSceneThenSubscribersThenItsHandler) {
    g_log.clear();
    TGLScene scene;
    // Logged() has already given the object this behaviour, so the second request must find the
    // existing one. A duplicate would add an entry to each step and break the count of ten below.
    Logged(scene.Objects(), "obj").GetOrCreateBehaviour<LoggingBehaviour>();
    TGLCadencer cadencer;
    cadencer.Scene = &scene;
    // With a fixed step the times can be compared exactly: the first call reports delta 0 at time
    // 0, the second 0.25 at 0.25.
    cadencer.SetFixedStep(0.25);
    std::vector<std::pair<double, double>> times;
    cadencer.Subscribe(&times, [](TGLCadencer&, double, double) { g_log.push_back("particles"); });
    cadencer.OnProgress = [&](TGLCadencer&, double delta, double now) {
        g_log.push_back("cadencer");
        times.emplace_back(delta, now);
    };
    cadencer.Progress();
    cadencer.Progress();
    // The third call must do nothing while disabled. Otherwise a third pair of times and five more
    // entries would appear.
    cadencer.Enabled = false;
    cadencer.Progress();
    const std::vector<std::pair<double, double>> expectedTimes{{0.0, 0.0}, {0.25, 0.25}};
    EXPECT_EQ(times, expectedTimes);
    // Two steps with five entries each: behaviour, effect, object, subscriber, cadencer handler.
    // This is an ASSERT because the lines below index into the log.
    ASSERT_EQ(g_log.size(), 10u);
    EXPECT_EQ(g_log[2], "obj");
    EXPECT_EQ(g_log[3], "particles");
    EXPECT_EQ(g_log[4], "cadencer");
}

TEST(Progress, ObjectsFreeThemselvesFromTheirOwnHandler) {
    g_log.clear();
    TGLScene scene;
    auto& bullets = scene.Objects().AddNewChild<TGLDummyCube>();
    bullets.Name = "bullets";
    for (int i = 0; i < 4; ++i) {
        auto& bullet = bullets.AddNewChild<TGLSprite>();
        bullet.Name = "bullet" + std::to_string(i);
        bullet.Tag = i % 2;  // 1 = to be removed
        bullet.GetOrCreateBehaviour<LoggingBehaviour>();
        // The smoke child has no logging of its own, so it leaves no entries. It makes each bullet
        // a small subtree, so that freeing one during the step also removes a child.
        bullet.AddNewChild<TGLDummyCube>().Name = "smoke";
        bullet.OnProgress = [](TGLBaseSceneObject& sender, double, double) {
            g_log.push_back(sender.Name);
            // Free() comes last because sender must not be touched afterwards. It tells the
            // behaviours at once, which is why "bullet3.freeing" stands directly after "bullet3"
            // and before bullet2's entries.
            if (sender.Tag == 1) sender.Free();
        };
    }
    scene.Progress(0.01, 0.01);
    ASSERT_EQ(bullets.Count(), 2);
    EXPECT_EQ(bullets.Children(0).Name, "bullet0");
    EXPECT_EQ(bullets.Children(1).Name, "bullet2");
    // Every bullet was stepped exactly once, last first.
    const std::vector<std::string> expected{
        "bullet3.behaviour", "bullet3", "bullet3.freeing", "bullet2.behaviour", "bullet2",
        "bullet1.behaviour", "bullet1", "bullet1.freeing", "bullet0.behaviour", "bullet0"};
    EXPECT_EQ(g_log, expected);
}

TEST(Progress, ContainerFreeingChildrenByIndexSeesShiftedSlotsNextStep) {
    TGLScene scene;
    auto& explosions = scene.Objects().AddNewChild<TGLDummyCube>();
    for (int i = 0; i < 4; ++i) {
        auto& sprite = explosions.AddNewChild<TGLAnimatedSprite>();
        sprite.Tag = i < 3 ? 1 : 0;  // three finished at the front
    }
    // Freeing closes the gap at once while i still moves on. With tags 1,1,1,0, i = 0 frees the
    // first and the second slides into slot 0; i = 1 frees the third; then Count() is 2 and the
    // loop ends. The next step frees the second at i = 0.
    explosions.OnProgress = [](TGLBaseSceneObject& sender, double, double) {
        for (int i = 0; i < sender.Count(); ++i)
            if (sender.Children(i).Tag == 1) sender.Children(i).Free();
    };
    scene.Progress(0.01, 0.01);
    EXPECT_EQ(explosions.Count(), 2);  // first and third freed
    scene.Progress(0.01, 0.02);
    EXPECT_EQ(explosions.Count(), 1);  // the second, moved into slot 0
}

TEST(Progress, FreeingAParentFromAChildHandlerIsSafe) {
    TGLScene scene;
    auto& body = scene.Objects().AddNewChild<TGLDummyCube>();
    auto& legs = body.AddNewChild<TGLDummyCube>();
    int bodyRuns = 0;
    // Children are stepped before their parent, so body is freed while its own turn is still to
    // come, and from inside the handler of an object in its subtree. Its handler must then not run
    // at all.
    legs.OnProgress = [&body](TGLBaseSceneObject&, double, double) { body.Free(); };
    body.OnProgress = [&bodyRuns](TGLBaseSceneObject&, double, double) { ++bodyRuns; };
    scene.Progress(0.01, 0.01);
    EXPECT_EQ(bodyRuns, 0);
    EXPECT_EQ(scene.Objects().Count(), 0);
}

TEST(Progress, ATakenOutObjectLeavesLikeAFreedOneAndComesBackWhole) {
    g_log.clear();
    TGLScene scene;
    auto& bullets = scene.Objects().AddNewChild<TGLDummyCube>();
    Logged(bullets, "kept");
    TGLBaseSceneObject& spent = Logged(bullets, "spent");
    Logged(spent, "smoke");
    std::unique_ptr<TGLBaseSceneObject> taken;
    spent.OnProgress = [&taken](TGLBaseSceneObject& sender, double, double) {
        g_log.push_back(sender.Name);
        // TakeOut() hands over ownership, so the object lives on in taken while its own handler is
        // still running.
        taken = sender.TakeOut();
    };
    // Such a reference empties when its object is destroyed, so it tells being taken out from
    // being destroyed.
    const TObjectRef<TGLBaseSceneObject> reference(&spent);
    scene.Progress(0.01, 0.01);
    ASSERT_EQ(taken.get(), &spent);
    EXPECT_EQ(bullets.Count(), 1);
    EXPECT_TRUE(spent.IsFreed());
    EXPECT_EQ(spent.Parent(), nullptr);
    EXPECT_EQ(reference.get(), &spent) << "taken out, not destroyed";
    EXPECT_EQ(spent.TakeOut(), nullptr) << "out already";
    // Its behaviours and its child's were told, as when it is freed.
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "spent.freeing"), g_log.end());
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "smoke.freeing"), g_log.end());

    // Put back, it is the last child and stepped again, its child too.
    bullets.AdoptChild(std::move(taken));
    EXPECT_FALSE(spent.IsFreed());
    EXPECT_EQ(spent.Index(), 1);
    // The old handler would take the object out again during the next step, so it is replaced
    // before stepping.
    spent.OnProgress = [](TGLBaseSceneObject& sender, double, double) { g_log.push_back(sender.Name); };
    g_log.clear();
    scene.Progress(0.01, 0.02);
    const std::vector<std::string> expected{"smoke.behaviour", "smoke.effect", "smoke",
                                            "spent.behaviour", "spent.effect", "spent",
                                            "kept.behaviour",  "kept.effect",  "kept"};
    EXPECT_EQ(g_log, expected);
}

}  // namespace
}  // namespace scene
