#include "Core_Input.h"

#include "GameMain.h"
#include "input_script.h"

namespace {
bool KeyboardOpen = false;
const InputScript* Script = nullptr;
}  // namespace

void InitInput(platform::WindowHandle window) {
    ReleaseInput();
    KeyboardOpen = window != nullptr;
}

void ReleaseInput() { KeyboardOpen = false; }

void UseInputScript(const InputScript* script) { Script = script; }

bool GetKeyboardState(platform::KeyboardState& state) {
    state.fill(0);
    if (Script) {
        Script->KeysAt(TickNumber(), state);
        return true;
    }
    if (!KeyboardOpen) return false;
    // A failed read (no focus) leaves every key up; the next tick tries again.
    return platform::ReadKeyboard(state);
}

void SkipKeyboardRead() { platform::ForgetKeyPresses(); }
