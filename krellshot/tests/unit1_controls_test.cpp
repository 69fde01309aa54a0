// The control poll's state machine, the push, the aim and the pointer.
#include <gtest/gtest.h>

#include "Unit1_controls.h"

namespace krellshot {
namespace {

struct PollStep {
    TKeysDown down;
    bool onGround;
    TMoveKeys keys;
    TLegsState legs;
};

// Runs polls in sequence, checking the keys and legs state after each.
void RunPolls(const char* name, std::initializer_list<PollStep> steps, TLegsState start = lgNone) {
    TMoveKeys keys = 0;
    TLegsState legs = start;
    int index = 0;
    for (const PollStep& step : steps) {
        const TPollResult result = PollControls(step.down, keys, legs, step.onGround);
        keys = result.keys;
        for (TLegsState entered : result.entered) legs = entered;
        EXPECT_EQ(keys, step.keys) << name << " poll " << index;
        EXPECT_EQ(legs, step.legs) << name << " poll " << index;
        ++index;
    }
}

TEST(Controls, StateMachine) {
    const TKeysDown none{}, d{true}, a{false, true}, da{true, true}, w{false, false, true},
        s{false, false, false, true};
    const TKeysDown sd{true, false, false, true}, sa{false, true, false, true}, ws{false, false, true, true};
    RunPolls("no key", {{none, true, 0, lgIdle}});
    RunPolls("D then A as well, then D released",
             {{d, true, mkForward, lgRun}, {da, true, mkForward, lgRun}, {a, true, mkBack, lgBack}});
    RunPolls("A first keeps winning", {{a, true, mkBack, lgBack}, {da, true, mkBack, lgBack}});
    RunPolls("both in one poll: D wins", {{da, true, mkForward, lgRun}});
    RunPolls("S alone", {{s, true, mkCrouch, lgIdleCrouched}});
    RunPolls("S with D", {{sd, true, mkForward | mkCrouch, lgCrouchForward}});
    RunPolls("S with A", {{sa, true, mkBack | mkCrouch, lgCrouchBack}});
    RunPolls("W on the ground jumps, held W does not leave the jump",
             {{w, true, mkJump, lgJump}, {w, false, mkJump, lgJump}, {none, false, 0, lgJump}});
    RunPolls("W in the air", {{w, false, mkJump, lgIdle}}, lgIdle);
    RunPolls("W and S in the air leave the legs", {{ws, false, mkJump | mkCrouch, lgRun}}, lgRun);
    RunPolls("after a jump ends, no key: idle", {{none, false, 0, lgIdle}}, lgNone);
}

TEST(Controls, AnimationSwitchesOnlyOnChange) {
    const TPollResult again = PollControls({true}, mkForward, lgRun, true);
    EXPECT_TRUE(again.entered.empty());
    const TPollResult runThenJump = PollControls({true, false, true}, 0, lgIdle, true);
    ASSERT_EQ(runThenJump.entered.size(), 2u);
    EXPECT_EQ(runThenJump.entered[0], lgRun);
    EXPECT_EQ(runThenJump.entered[1], lgJump);
}

TEST(Controls, LegsAnimations) {
    EXPECT_EQ(LegsAnimationFor(lgJump, mkBack).name, "LEGS_JUMPB");
    EXPECT_EQ(LegsAnimationFor(lgJump, mkForward).name, "LEGS_JUMP");
    EXPECT_EQ(LegsAnimationFor(lgJump, 0).intervalMs, 120);
    EXPECT_TRUE(LegsAnimationFor(lgCrouchBack, 0).backward);
    EXPECT_FALSE(LegsAnimationFor(lgCrouchForward, 0).backward);
    EXPECT_EQ(LegsAnimationFor(lgRun, 0).intervalMs, 70);
    EXPECT_EQ(LegsAnimationFor(lgBack, 0).intervalMs, 50);
}

TEST(Controls, PollGate) {
    EXPECT_TRUE(PollDue(0.0, -1.0f));
    EXPECT_FALSE(PollDue(0.004, 0.0f));
    EXPECT_TRUE(PollDue(0.010, 0.0f));
    EXPECT_FALSE(PollDue(1000.009, 1000.0f));
}

TEST(Controls, PushAndAim) {
    EXPECT_FLOAT_EQ(MovementPush(mkForward, true), 2000);
    EXPECT_FLOAT_EQ(MovementPush(mkBack, false), -7000);
    EXPECT_FLOAT_EQ(MovementPush(mkForward | mkCrouch, true), 600);
    EXPECT_FLOAT_EQ(MovementPush(mkJump, true), 0);
    EXPECT_FLOAT_EQ(NextAimAngle(0, 300, -100), 60);  // 400 px up: +80, cut to 60
    EXPECT_FLOAT_EQ(NextAimAngle(50, 300, 900), -60);
    EXPECT_FLOAT_EQ(NextAimAngle(10, 300, 250), 20);
}

TEST(PointerTracker, AbsoluteWithWarpAndRelativeWithout) {
    TPointerTracker warped(300);
    warped.Moved(400, 250);
    EXPECT_EQ(warped.PointerY(), 250);
    warped.Recentre(true);
    warped.Moved(400, 300);  // the pointer's report from the centre
    EXPECT_EQ(warped.PointerY(), 300);
    warped.Moved(400, 290);
    EXPECT_EQ(warped.PointerY(), 290);

    TPointerTracker fixed(300);  // the pointer stays where the user left it
    fixed.Moved(400, 250);
    fixed.Recentre(false);
    EXPECT_EQ(fixed.PointerY(), 300);
    fixed.Moved(400, 240);
    EXPECT_EQ(fixed.PointerY(), 290);  // 10 px of motion, as with a centred pointer
}

// Alt+Enter moves the window against the pointer that stays put: what the
// pointer reports until the window has settled is the window's move. It has
// settled once the pointer was moved to the centre and the events taken
// after that brought no report from elsewhere.
TEST(PointerTracker, AWindowShiftIsNoMotionUntilThePointerStandsAtTheCentre) {
    TPointerTracker tracker(300);
    tracker.Recentre(true);
    tracker.Moved(400, 300);
    tracker.EventsTaken();
    tracker.Settle();         // the switch
    tracker.Moved(640, 512);  // the still pointer, read in the grown window
    tracker.EventsTaken();
    tracker.Recentre(true);   // a step sends the pointer to the centre
    tracker.Moved(400, 167);  // read in the layout that came meanwhile
    tracker.EventsTaken();
    EXPECT_EQ(tracker.PointerY(), 300);
    tracker.Recentre(true);  // the next step's move: the pointer was there
    tracker.EventsTaken();   // already, so nothing is reported
    EXPECT_EQ(tracker.PointerY(), 300);
    tracker.Moved(400, 280);  // the player's motion counts again
    EXPECT_EQ(tracker.PointerY(), 280);

    TPointerTracker reported(300);  // settled by the report from the centre
    reported.Settle();
    reported.Recentre(true);
    reported.Moved(400, 300);
    reported.EventsTaken();
    reported.Moved(400, 310);
    EXPECT_EQ(reported.PointerY(), 310);

    TPointerTracker taken(300);  // a click that takes the pointer back
    taken.Settle();
    taken.Reset(300);
    taken.Moved(400, 290);
    EXPECT_EQ(taken.PointerY(), 290);
}

}  // namespace
}  // namespace krellshot
