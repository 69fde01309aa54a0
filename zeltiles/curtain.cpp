/*
 * Runs the block curtain that shuts and reopens the play field. ResetCurtain sets up a phase; each
 * CurtainStep then lets the walkers mark the cells they enter and moves the animated cells on by
 * one frame, and DrawCurtain paints the result. CurtainStep only reads FrameCounter, so a phase
 * ends only if the counter is advanced between steps.
 */
#include "curtain.h"

#include "Core_Graphic.h"
#include "Core_Sound.h"
#include "defs.h"

namespace {

bool InsideGrid(int column, int row) { return column >= 0 && column < CurtainColumns && row >= 0 && row < CurtainRows; }

bool CellHolds(int column, int row, std::uint8_t value) {
    // The bounds test comes first because CurtainCell checks nothing: row 14 of column 0 would
    // land on byte 14, which is cell (1, 0).
    return InsideGrid(column, row) && CurtainCell(column, row) == value;
}

void StepWalker(TWalker& walker, std::uint8_t target, std::uint8_t mark) {
    if (walker.X == WalkerStopped) return;
    // Straight on while the next cell matches, otherwise the first match of left, right, up, down.
    // With none the walker stops until ResetCurtain.
    if (!CellHolds(walker.X + walker.DX, walker.Y + walker.DY, target)) {
        walker.DX = 0;
        walker.DY = 0;
        if (CellHolds(walker.X - 1, walker.Y, target)) {
            walker.DX = -1;
        } else if (CellHolds(walker.X + 1, walker.Y, target)) {
            walker.DX = 1;
        } else if (CellHolds(walker.X, walker.Y - 1, target)) {
            walker.DY = -1;
        } else if (CellHolds(walker.X, walker.Y + 1, target)) {
            walker.DY = 1;
        } else {
            walker.X = WalkerStopped;
            return;
        }
    }
    walker.X = static_cast<std::int8_t>(walker.X + walker.DX);
    walker.Y = static_cast<std::int8_t>(walker.Y + walker.DY);
    CurtainCell(walker.X, walker.Y) = mark;
}

void AnimateCells(bool opening) {
    for (auto& cell : CurtainGrid) {
        if (opening) {
            if (cell < CellEmpty) ++cell;
        } else if (cell >= 1 && cell <= 7) {
            --cell;
        }
    }
}

}  // namespace

std::uint8_t& CurtainCell(int column, int row) {
    return CurtainGrid[static_cast<std::size_t>(CurtainRows * column + row)];
}

void ResetCurtain(std::uint8_t state, std::uint8_t fill) {
    CurtainState = state;
    CurtainGrid.fill(fill);
    // Each pair faces each other. If fill is the phase's target, they swap cells on the first
    // step, (9, 7) with (9, 6), so the starting cells get marked too.
    Walkers = {TWalker{9, 7, 0, -1}, TWalker{10, 7, 0, -1}, TWalker{9, 6, 0, 1}, TWalker{10, 6, 0, 1}};
    FrameCounter = 0;
}

CurtainStepResult CurtainStep() {
    const bool opening = CurtainState == CurtainOpening;
    const std::uint8_t target = opening ? CellWhole : CellEmpty;
    const std::uint8_t mark = opening ? 0 : 7;
    // Walkers move before the cells animate: a cell marked 0 leaves this step as 1 and reaches
    // CellEmpty on its eighth step, while one marked 7 leaves as 6 and rests at 0.
    for (auto& walker : Walkers) StepWalker(walker, target, mark);
    AnimateCells(opening);
    PlayUnlessPlaying(CurtainSound);
    if (FrameCounter < CurtainPhaseTicks) return CurtainStepResult::Running;
    if (opening) {
        CurtainState = CurtainOpen;
        PlayUnlessPlaying(ArriveSound);
        return CurtainStepResult::OpeningEnded;
    }
    return CurtainStepResult::ClosingEnded;
}

TRect CubeRect(std::uint8_t value) {
    // 255 and 0 share the first picture, so a fully built-up cell looks whole; value 3 gives x 48
    // to 64.
    if (value == CellWhole) return TRect{0, 0, 16, 16};
    return TRect{16 * value, 0, 16 * value + 16, 16};
}

void DrawCurtain() {
    for (int column = 0; column < CurtainColumns; ++column) {
        for (int row = 0; row < CurtainRows; ++row) {
            const std::uint8_t value = CurtainCell(column, row);
            if (value == CellWhole || value < CellEmpty)
                BltSprite(16 * column, 16 * row - 7, CubesSurface, CubeRect(value));
        }
    }
}
