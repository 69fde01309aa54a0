#pragma once
// The flow of the game: the tick's input, logic and drawing, the loading of
// every asset and their restore after a display loss, and the hooks the
// actors call back into.
#include <string>

#include "platform/result_codes.h"

void ReadInput();
void UpdateGame();
void RenderFrame();

void LoadAssets();
platform::Result RestoreSurfaces();

void BeginGame();
void BeginLevelExit();
void StartCurtainClose();
void StartCurtainOpen();

void StartMusic(const std::string& moduleName);
void StopMusic();
