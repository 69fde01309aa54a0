/*
 * Turns held keys and pointer reports into leg states, a push and an aim angle, without touching
 * the scene. PollControls yields the key set and the leg states entered, which LegsAnimationFor
 * and MovementPush translate. TPointerTracker gathers vertical motion as an offset from the centre
 * for NextAimAngle. Only the tracker remembers anything between calls, so the caller must keep the
 * keys, leg state and angle and pass them back in.
 */
#include "Unit1_controls.h"

#include <algorithm>

namespace krellshot {

TLegsAnimation LegsAnimationFor(TLegsState state, TMoveKeys keys) {
    switch (state) {
        case lgRun: return {"LEGS_RUN", false, 70};
        case lgBack: return {"LEGS_BACK", false, 50};
        case lgCrouchForward: return {"LEGS_WALKCR", false, 60};
        case lgCrouchBack: return {"LEGS_WALKCR", true, 60};
        case lgJump: return {(keys & mkBack) ? "LEGS_JUMPB" : "LEGS_JUMP", false, 120};
        case lgIdleCrouched: return {"LEGS_IDLECR", false, 100};
        case lgIdle: return {"LEGS_IDLE", false, 100};
        case lgNone: break;
    }
    return {"", false, 100};
}

TPollResult PollControls(const TKeysDown& down, TMoveKeys previous, TLegsState legs, bool onGround) {
    TPollResult result;
    TMoveKeys keys = 0;
    // With both keys held, going back continues if it was already under way; otherwise forward
    // wins. Releasing a while d stays down gives one poll with neither.
    if (down.d && !(previous & mkBack)) keys |= mkForward;
    if (down.a && !(keys & mkForward)) keys |= mkBack;
    if (down.w) keys |= mkJump;
    if (down.s) keys |= mkCrouch;
    result.keys = keys;

    TLegsState state = legs;
    auto enter = [&](TLegsState next) {
        if (state == next) return;
        state = next;
        result.entered.push_back(next);
    };
    if ((keys & mkForward) && state != lgJump) enter((keys & mkCrouch) ? lgCrouchForward : lgRun);
    if ((keys & mkBack) && state != lgJump) enter((keys & mkCrouch) ? lgCrouchBack : lgBack);
    // Tested after running, so d and w pressed together from idle on the ground enter lgRun, then
    // lgJump. Nothing here leaves lgJump; the caller must pass another state in.
    if ((keys & mkJump) && state != lgJump && onGround) {
        enter(lgJump);
    }
    if (state != lgJump) {
        if (keys == mkCrouch) enter(lgIdleCrouched);
        if (keys == 0) enter(lgIdle);
    }
    return result;
}

bool PollDue(double newTime, float lastPollTime) { return static_cast<float>(newTime) - lastPollTime >= 0.01f; }

// Off the ground the push grows from 2000 to 7000, or from 600 to 5600 crouched.
float MovementPush(TMoveKeys keys, bool onGround) {
    float push = (keys & mkCrouch) ? 600.0f : 2000.0f;
    if (!onGround) push += 5000.0f;
    float total = 0.0f;
    if (keys & mkForward) total += push;
    if (keys & mkBack) total -= push;
    return total;
}

float NextAimAngle(float angle, int centreY, int pointerY) {
    // With the centre at 300 and the pointer at 250, 55 becomes 65 and is cut to 60.
    const float next = angle + static_cast<float>(centreY - pointerY) / 5.0f;
    return std::clamp(next, -60.0f, 60.0f);
}

std::string MoveKeyNames(TMoveKeys keys, const char* separator) {
    static const std::pair<int, const char*> kNames[] = {
        {mkForward, "mkForward"}, {mkBack, "mkBack"}, {mkJump, "mkJump"}, {mkCrouch, "mkCrouch"}};
    std::string text;
    for (const auto& [flag, name] : kNames) {
        if (!(keys & flag)) continue;
        if (!text.empty()) text += separator;
        text += name;
    }
    return text;
}

const char* LegsStateName(TLegsState state) {
    switch (state) {
        case lgNone: return "lgNone";
        case lgRun: return "lgRun";
        case lgBack: return "lgBack";
        case lgJump: return "lgJump";
        case lgIdleCrouched: return "lgIdleCrouched";
        case lgCrouchForward: return "lgCrouchForward";
        case lgCrouchBack: return "lgCrouchBack";
        case lgIdle: return "lgIdle";
    }
    return "?";
}

const char* TorsoStateName(TTorsoState state) { return state == tsAttack ? "tsAttack" : "tsStand"; }

void TPointerTracker::Reset(int centreY) {
    centreY_ = centreY;
    lastY_ = centreY;
    pointerY_ = centreY;
    warpPending_ = false;
    settling_ = false;
}

void TPointerTracker::Moved(int x, int y) {
    pointerX_ = x;
    if (settling_) {
        lastY_ = y;
        if (y != centreY_) movedWhileSettling_ = false;  // not there yet: the next move counts
        return;
    }
    // This report echoes the warp; counted as motion, it would undo the movement just used.
    if (warpPending_ && y == centreY_) {
        warpPending_ = false;
        lastY_ = y;
        return;
    }
    pointerY_ += y - lastY_;
    lastY_ = y;
}

void TPointerTracker::Settle() {
    settling_ = true;
    movedWhileSettling_ = false;
}

void TPointerTracker::EventsTaken() {
    if (!settling_ || !movedWhileSettling_) return;
    // The pointer stands at the centre, reported there or not (a move to
    // where it already is reports nothing).
    settling_ = false;
    warpPending_ = false;
    lastY_ = centreY_;
}

// lastY_ stays put: after a refused warp at 310, a report of 315 gives 5 past the centre.
void TPointerTracker::Recentre(bool warpRequested) {
    pointerY_ = centreY_;
    warpPending_ = warpRequested;
    if (settling_ && warpRequested) movedWhileSettling_ = true;
}

}  // namespace krellshot
