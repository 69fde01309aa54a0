// The viewer's input handlers, the control poll, the body's movement and
// aim, and the end of a jump.
#include "Unit1.h"
#include "common/key_characters.h"

namespace krellshot {

void TDataModule1::GLFullScreenViewer1MouseDown(bool leftButton, int, int) {
    if (leftButton) FireDown = true;
}

void TDataModule1::GLFullScreenViewer1MouseUp(bool leftButton, int, int) {
    if (leftButton) FireDown = false;
}

void TDataModule1::GLFullScreenViewer1MouseMove(int x, int y) { Pointer.Moved(x, y); }

void TDataModule1::GLFullScreenViewer1KeyPress(char key) {
    // Hooks may be unset, so each is tested before it is called.
    if (key == common::kEscapeCharacter && Hooks.DeactivateViewer) Hooks.DeactivateViewer();
}

void TDataModule1::SwitchAnimationPair(TGLActor& actor, TGLActor* twin, scene::TActorAnimationMode mode, int intervalMs,
                                       const std::string& name, bool smooth) {
    for (TGLActor* target : {&actor, twin}) {
        // The twin is optional; when present it gets the same mode, interval and animation, so
        // both copies stay in step.
        if (!target) continue;
        target->AnimationMode = mode;
        target->Interval = intervalMs;
        target->SwitchToAnimation(name, smooth);
    }
}

void TDataModule1::CheckControls(double, double newTime) {
    if (!PollDue(newTime, LastPollTime)) return;
    LastPollTime = static_cast<float>(newTime);
    // Without the hook every key reads as up.
    const auto down = [this](char32_t c) { return Hooks.IsCharKeyDown && Hooks.IsCharKeyDown(c); };
    const TKeysDown keys{down(U'D'), down(U'A'), down(U'W'), down(U'S')};
    scene::physics::TGLDCEDynamic& body = PlayerCollider();
    const TPollResult poll = PollControls(keys, MoveKeys, LegsState, body.InGround());
    // Stored before the loop because LegsAnimationFor reads the new keys. One poll can enter
    // several states; they are applied in order, so the last one's animation stays.
    MoveKeys = poll.keys;
    for (const TLegsState state : poll.entered) {
        LegsState = state;
        const TLegsAnimation animation = LegsAnimationFor(state, MoveKeys);
        SwitchAnimationPair(*main_legs, LOD_main_legs, animation.backward ? scene::aamLoopBackward : scene::aamLoop,
                            animation.intervalMs, animation.name, true);
        // The jump is tied to entering the state, so it is given once per entry and not on each
        // poll.
        if (state == lgJump) body.Jump(5, 100);
    }
}

void TDataModule1::main_actorProgress(TGLBaseSceneObject&, double, double) {
    scene::physics::TGLDCEDynamic& body = PlayerCollider();
    const float push = MovementPush(MoveKeys, body.InGround());
    if (MoveKeys & (mkForward | mkBack)) body.ApplyAccel({0.0f, 0.0f, push});
    // Reads the pointer before it is put back to the centre below; the other order would lose this
    // step's movement. Recentre is told whether the pointer was really moved, which is false
    // without a hook or when the hook declines.
    main_legs->TagFloat = NextAimAngle(main_legs->TagFloat, CentreY, Pointer.PointerY());
    const bool warped = Hooks.SetPointerPosition && Hooks.SetPointerPosition(CentreX, CentreY);
    Pointer.Recentre(warped);
}

void TDataModule1::main_legsEndFrameReached(TGLActor&) {
    // A jump state ends with its animation, not with touching the ground; the next poll then
    // starts from lgNone. Other states are left as they are.
    if (LegsState == lgJump) LegsState = lgNone;
}

}  // namespace krellshot
