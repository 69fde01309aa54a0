#pragma once
// The curtain of 20 x 14 blocks over the play field: four walkers crawl
// through the grid one cell per step, and each cell they enter starts a
// block animation that crumbles (opening) or builds up (closing). The grid
// and walkers are the globals CurtainGrid and Walkers of defs.
#include <cstdint>

#include "platform/rect.h"

inline constexpr std::uint8_t CellWhole = 255;
inline constexpr std::uint8_t CellEmpty = 8;
inline constexpr std::int8_t WalkerStopped = 127;
inline constexpr int CurtainPhaseTicks = 75;

// Starts a phase: the state, every cell set to fill, the four walkers in the
// middle of the grid, FrameCounter 0. The hero's update of an opening is the
// caller's.
void ResetCurtain(std::uint8_t state, std::uint8_t fill);

std::uint8_t& CurtainCell(int column, int row);

enum class CurtainStepResult { Running, OpeningEnded, ClosingEnded };

// One step of the running phase: walkers, cell frames, the curtain sound.
// An ended opening leaves the curtain open; an ended closing is reported so
// the flow can decide between game over and a new opening.
CurtainStepResult CurtainStep();

// The source rectangle of a cell value in "data/cubes.bmp".
TRect CubeRect(std::uint8_t value);

// Every cell that holds a block or a frame of one, from y -7 down.
void DrawCurtain();
