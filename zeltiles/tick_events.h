#pragma once
// What happened during the current tick that the trace reports: the sound
// files started and the music calls, in order.
#include <string>
#include <vector>

struct TMusicCall {
    bool Start = false;  // false = stop
    std::string Module;  // for a start
};

struct TTickEvents {
    std::vector<std::string> Sounds;
    std::vector<TMusicCall> Music;
    // The names of earlier ticks' sounds, kept with their storage so that
    // noting a sound in play allocates nothing.
    std::vector<std::string> SpareNames;
};

TTickEvents& CurrentTickEvents();
void ClearTickEvents();
void NoteSoundStarted(const std::string& name);
void NoteMusicStart(const std::string& moduleName);
void NoteMusicStop();
