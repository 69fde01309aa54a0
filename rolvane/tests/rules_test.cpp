#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/key_characters.h"
#include "game_fixture.h"
#include "scene/viewer/keyboard.h"

#include <glm/geometric.hpp>

namespace rolvane::test {
namespace {

using RulesTest = GameTest;

TEST_F(RulesTest, HoldingDAddsTheDriveOfTheTick) {
    struct Case {
        char32_t key;
        float drive;
    } cases[] = {{U'd', 2000.0f}, {U'в', 2000.0f}, {U'a', -2000.0f}, {U'ф', -2000.0f}};
    for (const Case& c : cases) {
        HoldKeys({c.key});
        const float before = Body().PendingAccel().x;
        form.HandleInput(0.02);
        EXPECT_FLOAT_EQ(Body().PendingAccel().x - before, c.drive);
        Body().SetSpeed(glm::vec3(0.0f));
        Steps(1, 0.0);  // the next move takes and clears the pending drive
    }
}

TEST_F(RulesTest, BothKeysDriveLeftAndLeaveThePitch) {
    HoldKeys({U'd', U'a'});
    const float pitch = Npc().Hero->PitchAngle();
    form.HandleInput(0.02);
    EXPECT_FLOAT_EQ(Body().PendingAccel().x, -2000.0f);
    EXPECT_FLOAT_EQ(Npc().Hero->PitchAngle(), pitch);
}

// The model turns a degree a tick from its start at 90 and wraps at a whole
// turn: to -1 after -360 going right, to 1 after 360 going left.
TEST_F(RulesTest, PitchTurnsADegreeATickAndWrapsAtAWholeTurn) {
    struct Case {
        char32_t key;
        std::vector<std::pair<int, float>> pitchAfter;  // ticks, pitch
    } cases[] = {{U'd', {{1, 89.0f}, {90, 0.0f}, {450, -360.0f}, {451, -1.0f}, {452, -2.0f}}},
                 {U'a', {{1, 91.0f}, {270, 360.0f}, {271, 1.0f}, {272, 2.0f}}}};
    for (const Case& c : cases) {
        Npc().Hero->SetPitchAngle(90.0f);
        HoldKeys({c.key});
        int ticks = 0;
        for (const auto& [after, pitch] : c.pitchAfter) {
            for (; ticks < after; ++ticks) form.HandleInput(0.02);
            EXPECT_EQ(Npc().Hero->PitchAngle(), pitch) << "key " << static_cast<char>(c.key) << ", tick " << after;
        }
    }
}

TEST_F(RulesTest, TwentyFiveSpeedGemsReachExactly500) {
    for (int taken = 1; taken <= 30; ++taken) {
        form.DCPlayer->Position = Npc().SpeedGem->Position;  // the gem is inside the hero's cube
        form.CollisionManager1.CheckCollisions();
        EXPECT_EQ(form.HeroSpeed, std::min(200 + 12 * taken, 500)) << "after gem " << taken;
    }
}

TEST_F(RulesTest, JumpGemSendsTheHeroBackAndLeaves) {
    form.DCPlayer->Position = Npc().JumpGem->Position + glm::vec3(0.4f, -0.4f, 0.0f);
    form.CollisionManager1.CheckCollisions();
    EXPECT_EQ(form.DCPlayer->Position, glm::vec3(20.0f, 5.0f, 0.0f));
    EXPECT_EQ(Npc().JumpGem->Position.x, 1000.0f);
    EXPECT_EQ(form.HeroSpeed, 200);
}

TEST_F(RulesTest, PowerGemGivesPowerAndGrowsTheHero) {
    form.DCPlayer->Position = Npc().PowerGem->Position;
    form.CollisionManager1.CheckCollisions();
    EXPECT_TRUE(form.HasPower);
    EXPECT_EQ(Npc().PowerGem->Position.x, 1000.0f);
    EXPECT_EQ(Npc().Hero->Scale, glm::vec3(1.5f));
}

// A gem is taken when its position lies inside the hero's cube of size 1:
// within 0.5 of the ball's centre on every axis, whichever side it comes from.
TEST_F(RulesTest, AGemIsTakenWhenItsPositionIsWithinHalfAUnitOfTheBallsCentre) {
    struct Gem {
        const char* name;
        scene::TGLFreeForm* TPlayerNPC::*object;
    } gems[] = {{"speed", &TPlayerNPC::SpeedGem}, {"jump", &TPlayerNPC::JumpGem}, {"power", &TPlayerNPC::PowerGem}};
    struct Approach {
        const char* name;
        glm::vec3 along;  // from the gem to the ball
        glm::vec3 u, v;   // the other two axes
    } approaches[] = {{"from below", {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                      {"from above", {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}},
                      {"from the left", {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                      {"from the right", {1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
    struct Offset {
        float along, u, v;
        bool taken;
    } offsets[] = {{0.49f, 0.49f, 0.49f, true},  {0.0f, 0.0f, 0.0f, true},     {0.51f, 0.0f, 0.0f, false},
                   {0.51f, 0.49f, 0.49f, false}, {0.49f, 0.51f, 0.49f, false}, {0.49f, 0.49f, 0.51f, false}};
    // Every gem waits far off but the one tried, which hangs in the open.
    const glm::vec3 gemAt{60.0f, 30.0f, 0.0f};
    for (const Gem& g : gems)
        for (const Approach& a : approaches)
            for (const Offset& o : offsets) {
                for (scene::TGLFreeForm* other : {Npc().SpeedGem, Npc().JumpGem, Npc().PowerGem})
                    other->Position = {-500.0f, 0.0f, 0.0f};
                form.HeroSpeed = 200;
                form.HasPower = false;
                scene::TGLFreeForm& gem = *(Npc().*g.object);
                gem.Position = gemAt;
                form.DCPlayer->Position = gemAt + a.along * o.along + a.u * o.u + a.v * o.v;
                form.CollisionManager1.CheckCollisions();
                const bool taken = form.HeroSpeed != 200 || form.HasPower || gem.Position != gemAt;
                EXPECT_EQ(taken, o.taken) << g.name << " gem, ball " << a.name << ", " << o.along << " along, " << o.u
                                          << " and " << o.v << " across";
            }
}

TEST_F(RulesTest, AGemOverTheLedgeHangsClearOfTheRollingBallAndWantsAJump) {
    // The monster is gone; the jump gem hangs at (140, 15) over the ledge.
    form.DCMonster->Position.x = 1000.0f;
    form.DCPlayer->Position = {132.0f, 13.6f, 0.0f};
    HoldKeys({U'd'});
    for (int i = 0; i < 25 && form.DCPlayer->Position.x < 141.0f; ++i) Steps(1);
    ASSERT_GE(form.DCPlayer->Position.x, 141.0f) << "the ball rolled past under the gem";
    EXPECT_EQ(Npc().JumpGem->Position.x, 140.0f);
    const float gap = DrawnBox(*Npc().JumpGem).min.y - DrawnBox(*Npc().Hero).max.y;
    EXPECT_GT(gap, 0.05f) << "a gap the player can see";

    // Standing under it (where the ball comes to rest near its place), a
    // jump carries the ball's centre through the gem.
    form.DCPlayer->Position = {140.0f, 13.6f, 0.0f};
    Body().SetSpeed(glm::vec3(0.0f));
    HoldKeys({});
    Steps(30);
    Npc().JumpGem->Position.x = form.DCPlayer->Position.x;
    Steps(1);
    EXPECT_LT(Npc().JumpGem->Position.x, 1000.0f) << "standing under it does not take it";
    HoldKeys({U'w'});
    Steps(20);
    EXPECT_EQ(Npc().JumpGem->Position.x, 1000.0f) << "jumping under it takes it";
}

// The hero on the upper ledge rolls right into the monster.
void RollIntoMonster(GameTest& test, TForm1& form) {
    form.DCPlayer->Position = {130.0f, 13.6f, 0.0f};
    test.HoldKeys({U'd'});
    for (int i = 0; i < 150; ++i) form.GLCadencer1.Progress();
}

TEST_F(RulesTest, MonsterWithoutPowerShowsTheLossOncePerContactAndChangesNothing) {
    RollIntoMonster(*this, form);
    EXPECT_EQ(boxes, std::vector<std::string>{kLostText});
    EXPECT_EQ(form.DCMonster->Position, glm::vec3(140.0f, 15.0f, 0.0f));
    EXPECT_EQ(Npc().WinMarker->Position.x, -1000.0f);
    EXPECT_EQ(form.JumpHeight, 2);
    EXPECT_FALSE(form.HasPower);
    EXPECT_LT(form.DCPlayer->Position.x, 137.0f) << "the monster blocks the hero";
    EXPECT_FALSE(form.Terminated());

    // Backing off ends the contact; the next touch is a new one.
    HoldKeys({U'a'});
    Steps(40);
    HoldKeys({U'd'});
    Steps(150);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(RulesTest, MonsterWithPowerLeavesAndRaisesTheJump) {
    form.HasPower = true;
    RollIntoMonster(*this, form);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form.DCMonster->Position.x, 1000.0f);
    EXPECT_EQ(Npc().WinMarker->Position, glm::vec3(-5.0f, 9.0f, 0.0f));
    EXPECT_EQ(form.JumpHeight, 12);
}

float JumpRise(GameTest& test, TForm1& form) {
    test.HoldKeys({});
    form.DCPlayer->Position = {20.0f, 5.0f, 0.0f};
    for (int i = 0; i < 100; ++i) form.GLCadencer1.Progress();
    const float ground = form.DCPlayer->Position.y;
    test.HoldKeys({U'w'});
    form.GLCadencer1.Progress();
    test.HoldKeys({});
    float top = ground;
    for (int i = 0; i < 200; ++i) {
        form.GLCadencer1.Progress();
        top = std::max(top, form.DCPlayer->Position.y);
    }
    return top - ground;
}

TEST_F(RulesTest, JumpRisesByJumpHeight) {
    const float low = JumpRise(*this, form);
    EXPECT_GT(low, 1.9f);
    EXPECT_LT(low, 3.5f);
    form.JumpHeight = 12;
    const float high = JumpRise(*this, form);
    EXPECT_GT(high, 11.9f);
    EXPECT_LT(high, 13.5f);
}

TEST_F(RulesTest, HeroIsPutBackAt166ButNotAt165_9) {
    struct Case {
        float x;
        glm::vec3 after;
    } cases[] = {{166.0f, {80.0f, 20.0f, 3.0f}}, {165.9f, {165.9f, -10.0f, 3.0f}}, {170.0f, {80.0f, 20.0f, 3.0f}}};
    for (const Case& c : cases) {
        form.DCPlayer->Position = {c.x, -10.0f, 3.0f};
        form.GLCadencer1Progress(0.02, 1.0);
        EXPECT_EQ(form.DCPlayer->Position, c.after) << c.x;
    }
}

// What the rules put somewhere is not swept across the picture on its way:
// a picture drawn between two steps shows it where it was put.
TEST_F(RulesTest, WhatTheRulesPutSomewhereIsDrawnThereBeforeTheNextStep) {
    const auto drawnAt = [](const scene::TGLBaseSceneObject& object) {
        return glm::vec3(object.DrawnAbsoluteMatrix(0.25f)[3]);
    };
    const auto at = [](const scene::TGLBaseSceneObject& object) { return glm::vec3(object.AbsoluteMatrix()[3]); };

    form.DCPlayer->Position = {170.0f, 5.0f, 0.0f};
    form.GLCadencer1.Progress();
    ASSERT_LT(form.DCPlayer->Position.x, 100.0f) << "the hero was not put back";
    EXPECT_EQ(drawnAt(*form.DCPlayer), at(*form.DCPlayer)) << "put back";

    struct Gem {
        const char* name;
        scene::TGLBaseSceneObject* gem;
        bool sendsTheHero;
    } gems[] = {{"jump", Npc().JumpGem, true}, {"power", Npc().PowerGem, false}, {"speed", Npc().SpeedGem, false}};
    // Off its ten places, so that taking it always moves it.
    Npc().SpeedGem->Position = {30.0f, 5.0f, 0.0f};
    for (const Gem& g : gems) {
        const glm::vec3 before = g.gem->Position;
        form.DCPlayer->Position = before;
        form.GLCadencer1.Progress();
        ASSERT_NE(g.gem->Position, before) << "the " << g.name << " gem was not taken";
        EXPECT_EQ(drawnAt(*g.gem), at(*g.gem)) << g.name << " gem";
        if (g.sendsTheHero) {
            EXPECT_EQ(drawnAt(*form.DCPlayer), at(*form.DCPlayer)) << "the hero, sent by the gem";
        }
    }
}

TEST_F(RulesTest, ZoomKeySetsTheCameraDistanceOnce) {
    EXPECT_EQ(form.CamCamera->Position.z, 15.0f);
    HoldKeys({U'-'});
    form.HandleInput(0.02);
    EXPECT_EQ(form.CamCamera->Position.z, 50.0f);
    HoldKeys({});
    form.HandleInput(0.02);
    EXPECT_EQ(form.CamCamera->Position.z, 50.0f);
}

TEST_F(RulesTest, EscapeEndsTheGame) {
    HoldKeys({common::kEscapeCharacter});
    form.HandleInput(0.02);
    EXPECT_TRUE(form.Terminated());
}

// The rules ask only their hooks: the viewer's keyboard (scripted here to
// say otherwise) is never read.
TEST_F(RulesTest, KeysReachTheRulesOnlyThroughTheHooks) {
    scene::viewer::SetScriptedKeys({U'a', common::kEscapeCharacter}, true);
    const float start = form.DCPlayer->Position.x;
    HoldKeys({U'd'});
    Steps(50);
    EXPECT_TRUE(form.KeysRead().Right);
    EXPECT_FALSE(form.KeysRead().Left);
    EXPECT_FALSE(form.Terminated());
    EXPECT_GT(form.DCPlayer->Position.x, start + 1.0f) << "the held key rolls the hero right";

    TForm1 unhooked(ROLVANE_DATA_DIR);
    unhooked.GemSeedSource = [] { return 1u; };
    unhooked.FormCreate();
    unhooked.GLCadencer1.SetFixedStep(0.02);
    scene::viewer::SetScriptedKeys({U'd', common::kEscapeCharacter}, true);
    for (int i = 0; i < 50; ++i) unhooked.GLCadencer1.Progress();
    scene::viewer::SetScriptedKeys({}, false);
    EXPECT_FALSE(unhooked.KeysRead().Right) << "without hooks no key is down";
    EXPECT_FALSE(unhooked.Terminated());
    EXPECT_LT(std::abs(unhooked.DCPlayer->Position.x - start), 0.01f);
}

TEST_F(RulesTest, FallingBelowMinus40ShowsTheDeathOnceAndEndsTheGame) {
    form.DCPlayer->Position = {90.0f, -39.9f, 0.0f};
    form.GLCadencer1Progress(0.02, 1.0);
    EXPECT_TRUE(boxes.empty());
    form.DCPlayer->Position.y = -40.5f;
    form.GLCadencer1Progress(0.02, 1.02);
    form.GLCadencer1Progress(0.02, 1.04);
    EXPECT_EQ(boxes, std::vector<std::string>{kDiedText});
    EXPECT_EQ(form.TakeShownMessages(), std::vector<std::string>{kDiedText});
    EXPECT_TRUE(form.Terminated());
}

TEST_F(RulesTest, WinMarkerInViewShowsTheWinOnce) {
    scene::TRenderContextInfo rci;
    rci.frustum = form.CamCamera->Frustum(640, 480);
    form.GLDirectOpenGL1Render(rci);
    EXPECT_TRUE(boxes.empty()) << "the marker waits at x = -1000";
    Npc().WinMarker->Position.x = -5.0f;
    form.GLDirectOpenGL1Render(rci);
    form.GLDirectOpenGL1Render(rci);
    EXPECT_EQ(boxes, std::vector<std::string>{kWonText});
    EXPECT_TRUE(form.Terminated());
}

// The win marker against each of the six planes of the view as the step left
// it (the camera moved in the step, so the view before it differs): at a
// signed distance of -0.49 or -0.5 from a plane, its centre just outside,
// the marker (radius 0.5) is in view; at -0.51 it is not.
struct TPlaneCase {
    int plane;  // left, right, bottom, top, near, far
    float distance;
    bool wins;
};

class WinMarkerAtAPlane : public GameTest, public ::testing::WithParamInterface<TPlaneCase> {};

TEST_P(WinMarkerAtAPlane, CountsWithinItsRadiusOfThePlane) {
    const TPlaneCase& c = GetParam();
    HoldKeys({U'd'});
    Steps(40);  // rolling: each step moves the view
    const scene::TRenderContextInfo stepped =
        scene::ViewContext(form.CamCamera, form.ClientWidth, form.ClientHeight, 1.0f);
    const scene::TRenderContextInfo before =
        scene::ViewContext(form.CamCamera, form.ClientWidth, form.ClientHeight, 0.0f);
    ASSERT_NE(stepped.viewMatrix, before.viewMatrix) << "the view did not move in the step";
    // From a point well inside the view, along the plane's normal to the
    // wanted signed distance; the other planes do not decide (behind the near
    // plane the marker is behind the eye, a little outside the side planes).
    const glm::vec3 eye = stepped.cameraPosition;
    const glm::vec3 ahead = glm::normalize(form.DCPlayer->AbsolutePosition() - eye);
    const glm::vec3 inside = eye + ahead * 20.0f;
    const glm::vec4 plane = stepped.frustum.planes[static_cast<std::size_t>(c.plane)];
    const glm::vec3 normal(plane);
    const float from = glm::dot(normal, inside) + plane.w;
    ASSERT_GT(from, 1.0f);
    Npc().WinMarker->SetAbsolutePosition(inside - (from - c.distance) * normal);
    for (int other = 0; other < 6; ++other) {
        if (other == c.plane) continue;
        ASSERT_GT(glm::dot(glm::vec3(stepped.frustum.planes[static_cast<std::size_t>(other)]),
                           Npc().WinMarker->AbsolutePosition()) +
                      stepped.frustum.planes[static_cast<std::size_t>(other)].w,
                  -0.45f)
            << "plane " << other << " would decide";
    }
    form.ViewStep();
    EXPECT_EQ(boxes, c.wins ? std::vector<std::string>{kWonText} : std::vector<std::string>{});
    EXPECT_EQ(form.Terminated(), c.wins);
}

std::vector<TPlaneCase> PlaneCases() {
    std::vector<TPlaneCase> cases;
    for (int plane = 0; plane < 6; ++plane)
        for (const auto& [distance, wins] : {std::pair{-0.49f, true}, {-0.5f, true}, {-0.51f, false}})
            cases.push_back({plane, distance, wins});
    return cases;
}

std::string PlaneCaseName(const ::testing::TestParamInfo<TPlaneCase>& info) {
    static const char* const kNames[] = {"Left", "Right", "Bottom", "Top", "Near", "Far"};
    const int hundredths = static_cast<int>(std::lround(-info.param.distance * 100.0f));
    return std::string(kNames[info.param.plane]) + "_minus0_" + std::to_string(hundredths);
}

INSTANTIATE_TEST_SUITE_P(Planes, WinMarkerAtAPlane, ::testing::ValuesIn(PlaneCases()), PlaneCaseName);

TEST_F(RulesTest, StandingHeroSwitchesToNoAndAnUnknownNameChangesNothing) {
    EXPECT_EQ(Npc().Hero->CurrentAnimation(), "");
    form.UpdateHeroAnimation();
    EXPECT_EQ(Npc().Hero->CurrentAnimation(), "no");
    EXPECT_EQ(Npc().Hero->CurrentFrame(), kNoAnimationFirstFrame);
    Body().SetSpeed({5.0f, 0.0f, 0.0f});
    form.UpdateHeroAnimation();
    EXPECT_EQ(Npc().Hero->CurrentAnimation(), "no");
}

TEST_F(RulesTest, TheNoAnimationIsSwitchedToAndItsFirstFrameHeld) {
    // The rules only switch; nothing plays the animation on.
    Steps(60);  // the hero lands and stands
    ASSERT_EQ(Npc().Hero->CurrentAnimation(), "no");
    for (int i = 0; i < 30; ++i) {
        Steps(1);
        EXPECT_EQ(Npc().Hero->CurrentFrame(), kNoAnimationFirstFrame);
        EXPECT_EQ(Npc().Hero->CurrentFrameDelta(), 0.0f);
    }
}

// Where the gem goes is the bonuses' test; here only that the timer moves it.
TEST_F(RulesTest, TimerMovesTheSpeedGemEveryTenSeconds) {
    EXPECT_EQ(form.Timer1.Interval, 10000);
    const glm::vec3 first = Npc().SpeedGem->Position;
    bool moved = false;
    for (int i = 0; i < 5 && !moved; ++i) {
        form.Timer1Timer();
        moved = Npc().SpeedGem->Position != first;
    }
    EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace rolvane::test
