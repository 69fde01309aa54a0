#pragma once
// The system's message box every game shows (modal, one OK button), with
// one rule on every platform: a key that is down when the box appears does
// not press its button. On Windows the box ignores such a key until it has
// been let go; SDL's own box elsewhere reads only Enter and Escape, and takes
// neither of them when it is held as the box appears.
#include <array>
#include <cstdint>
#include <string>

struct SDL_Window;

namespace platform_sdl {

enum class TMessageBoxKind { Error, Information };

// Shows the box over owner (null: a box of its own) and waits until it is
// closed. False when no box could be shown.
bool ShowMessageBox(SDL_Window* owner, TMessageBoxKind kind, const std::string& caption, const std::string& text);

// The keys held as a box appears, by key code (0..255): each one's events
// are the box's no more until its release has come, which is swallowed too.
class THeldKeyFilter {
public:
    explicit THeldKeyFilter(const std::array<bool, 256>& held) : held_(held) {}
    // True: the event is not the box's.
    bool Swallow(bool down, unsigned key) {
        if (key >= held_.size() || !held_[key]) return false;
        if (!down) held_[key] = false;
        return true;
    }

private:
    std::array<bool, 256> held_;
};

// The keys SDL's own box may be closed with (SDL_MESSAGEBOX_BUTTON_*_DEFAULT
// flags): Enter and Escape, but not one held as the box appears.
std::uint32_t BoxButtonKeys(bool enterHeld, bool escapeHeld);

}  // namespace platform_sdl
