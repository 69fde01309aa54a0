#pragma once
// Shared set-up for the actor tests: fresh globals, named sound buffers that
// record what was played, and levels written as level-compiler source.
#include <string>
#include <vector>

#include "Aliens.h"

// Resets the level, hero, laser, enemies, camera and flow globals and
// installs a silent buffer for each of the twelve sounds.
void ResetActors();

// Compiles the source with the level compiler and loads it into Level.
void LoadLevelSource(const std::string& source);

// The hero created at the level's start with the laser as its weapon.
void CreateHeroAtStart();

// Runs hero updates (no keys) until it stands on the ground.
void SettleHero();

// The sound files started since the last call, in order.
std::vector<std::string> TakeSounds();
