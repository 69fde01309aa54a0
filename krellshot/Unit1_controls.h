#pragma once
// The control poll's state machine, the legs animation states, the push and
// the aim, kept free of the scene so they can be checked on their own.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace krellshot {

enum TMoveKey : int { mkForward = 1, mkBack = 2, mkJump = 4, mkCrouch = 8 };
using TMoveKeys = int;  // set of TMoveKey flags

enum TLegsState : int {
    lgNone = 0,
    lgRun = 1,
    lgBack = 2,
    lgJump = 4,
    lgIdleCrouched = 8,
    lgCrouchForward = 16,
    lgCrouchBack = 32,
    lgIdle = 64
};

enum TTorsoState : int { tsAttack = 1, tsStand = 2 };

// Keys D, A, W, S as the poll sees them.
struct TKeysDown {
    bool d = false, a = false, w = false, s = false;
};

// One legs animation: name, whether it loops backwards, frame interval.
struct TLegsAnimation {
    std::string name;
    bool backward = false;
    int intervalMs = 100;
};
TLegsAnimation LegsAnimationFor(TLegsState state, TMoveKeys keys);

// The leg states a poll entered, in order: each rule enters at most one, so
// a fixed list does, and a poll allocates nothing.
struct TEnteredStates {
    std::array<TLegsState, 8> states{};
    std::size_t count = 0;
    void push_back(TLegsState state) {
        if (count < states.size()) states[count++] = state;
    }
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    TLegsState operator[](std::size_t i) const { return states[i]; }
    const TLegsState* begin() const { return states.data(); }
    const TLegsState* end() const { return states.data() + count; }
};

struct TPollResult {
    TMoveKeys keys = 0;
    TEnteredStates entered;  // states entered, in order (lgJump: jump now)
};
// Steps 2 to 6 of one poll.
TPollResult PollControls(const TKeysDown& down, TMoveKeys previous, TLegsState legs, bool onGround);

// Whether a poll runs at newTime (the 0.01 s gate, in single precision).
bool PollDue(double newTime, float lastPollTime);

// The push along z for the keys and ground contact.
float MovementPush(TMoveKeys keys, bool onGround);
// Aim after one step: angle + (centreY − pointerY) / 5, cut to ±60.
float NextAimAngle(float angle, int centreY, int pointerY);

std::string MoveKeyNames(TMoveKeys keys, const char* separator);
const char* LegsStateName(TLegsState state);
const char* TorsoStateName(TTorsoState state);

// The vertical pointer as the aim sees it, from absolute positions of a
// pointer that is put back to the centre after every step, or, where the
// pointer cannot be moved, from its relative motion: either way each step
// sees the motion since the previous step as an offset from the centre.
class TPointerTracker {
public:
    explicit TPointerTracker(int centreY = 300) { Reset(centreY); }
    void Reset(int centreY);
    void Moved(int x, int y);
    // After a step: back to the centre. When the real pointer was asked to
    // move there, its report from the centre is not motion; if the move is
    // refused no such report comes and later reports count relatively.
    void Recentre(bool warpRequested);
    // The window moved or changed size against the pointer (Alt+Enter, say):
    // the reports that follow are not motion until the window has settled,
    // that is until the pointer was moved to the centre and the events
    // taken after that move brought no report from elsewhere.
    void Settle();
    // The window's waiting events have all been taken (the pointer's moves
    // come back as reports among them).
    void EventsTaken();
    int PointerX() const { return pointerX_; }
    int PointerY() const { return pointerY_; }

private:
    int centreY_ = 300;
    int lastY_ = 300;
    int pointerX_ = 0;
    int pointerY_ = 300;
    bool warpPending_ = false;
    bool settling_ = false;
    bool movedWhileSettling_ = false;  // to the centre, since the last report from elsewhere
};

}  // namespace krellshot
