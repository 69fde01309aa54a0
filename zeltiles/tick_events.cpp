#include "tick_events.h"

TTickEvents& CurrentTickEvents() {
    static TTickEvents events;
    return events;
}

void ClearTickEvents() {
    CurrentTickEvents().Sounds.clear();
    CurrentTickEvents().Music.clear();
}

void NoteSoundStarted(const std::string& name) { CurrentTickEvents().Sounds.push_back(name); }
void NoteMusicStart(const std::string& moduleName) { CurrentTickEvents().Music.push_back({true, moduleName}); }
void NoteMusicStop() { CurrentTickEvents().Music.push_back({false, {}}); }
