#include "tick_events.h"

#include <utility>

namespace {

// Room for more sounds than a tick plays, and names longer than any sound
// file's: noting sounds in play allocates nothing.
constexpr std::size_t kSoundsPerTick = 16;
constexpr std::size_t kNameLength = 64;

TTickEvents MadeEvents() {
    TTickEvents events;
    events.Sounds.reserve(kSoundsPerTick);
    events.SpareNames.resize(kSoundsPerTick);
    for (std::string& name : events.SpareNames) name.reserve(kNameLength);
    return events;
}

}  // namespace

TTickEvents& CurrentTickEvents() {
    static TTickEvents events = MadeEvents();
    return events;
}

void ClearTickEvents() {
    TTickEvents& events = CurrentTickEvents();
    for (std::string& name : events.Sounds) events.SpareNames.push_back(std::move(name));
    events.Sounds.clear();
    events.Music.clear();
}

void NoteSoundStarted(const std::string& name) {
    TTickEvents& events = CurrentTickEvents();
    if (events.SpareNames.empty()) {
        events.Sounds.push_back(name);
        return;
    }
    // A moved string takes its storage along, and assign reuses it.
    std::string spare = std::move(events.SpareNames.back());
    events.SpareNames.pop_back();
    spare.assign(name);
    events.Sounds.push_back(std::move(spare));
}
void NoteMusicStart(const std::string& moduleName) { CurrentTickEvents().Music.push_back({true, moduleName}); }
void NoteMusicStop() { CurrentTickEvents().Music.push_back({false, {}}); }
