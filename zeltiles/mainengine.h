#pragma once
// The flow of the game: the tick's input, logic and drawing, the loading of
// every asset and their restore after a display loss, and the hooks the
// actors call back into.
#include <cstdint>
#include <string>

#include "platform/result_codes.h"

void ReadInput();
void UpdateGame();
void RenderFrame();

// One frame of play with the curtain open, as UpdateGame runs it: the
// enemies, the hero, then the touch tests with the hero's box.
void PlayStep();

void LoadAssets();
platform::Result RestoreSurfaces();

void BeginGame();
void BeginLevelExit();
void StartCurtainClose();
void StartCurtainOpen();

void StartMusic(const std::string& moduleName);
void StopMusic();

// "levels\level" + number + ".tl", the name of a level read after the first.
std::string LevelFileName(std::uint8_t number);
// Reads the title's logo level (at window creation).
void LoadTitleLevel();
