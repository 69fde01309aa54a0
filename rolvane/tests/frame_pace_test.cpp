// Pictures at the display's rate: the ball rolls in steps of 0.02 s, and a
// display refreshing faster than fifty times a second still gets a new
// picture on every refresh, each blended between the last two steps. The
// loop's pacer is driven by a fake clock here, as the program's loop drives
// it by the real one.
#include <chrono>
#include <cmath>
#include <string>

#include "game_fixture.h"
#include "scene/core/step_pacer.h"

namespace rolvane::test {
namespace {

using Clock = scene::TStepPacer::TClock;

struct TRefreshCase {
    double refreshesPerSecond;
    int pictures;  // different pictures in one second of rolling
};

class FramePace : public GameTest, public ::testing::WithParamInterface<TRefreshCase> {};

Clock::time_point At(double seconds) {
    return Clock::time_point{} + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// What a picture shows of the moving scene: where the ball is drawn, and
// the camera that follows it.
struct TPicture {
    glm::vec3 ball{0.0f};
    glm::mat4 view{1.0f};
    bool operator==(const TPicture&) const = default;
};

// Before pictures were blended a loop drew only after a step: at most 50
// different pictures a second, one refresh in six repeating at 60 Hz.
TEST_P(FramePace, EveryRefreshShowsANewPictureWhileTheBallRolls) {
    {
        const TRefreshCase& c = GetParam();
        TForm1& game = form;
        HoldKeys({U'd'});
        Steps(25);  // under way
        scene::TStepPacer pacer(0.02);
        double x0 = game.DCPlayer->Position.x;
        TPicture last;
        int different = 0, outside = 0;
        const int refreshes = static_cast<int>(c.refreshesPerSecond);
        for (int r = 0; r <= refreshes; ++r) {
            const Clock::time_point now = At(100.0 + r / c.refreshesPerSecond);
            const int due = pacer.StepsDue(now);
            glm::vec3 before = game.DCPlayer->AbsolutePosition(), after = before;
            for (int i = 0; i < due; ++i) {
                before = game.DCPlayer->AbsolutePosition();
                game.GLCadencer1.Progress();
                after = game.DCPlayer->AbsolutePosition();
            }
            if (!pacer.FrameDue(now)) continue;
            const float blend = pacer.Blend(now);
            pacer.FrameDrawn(now);
            const TPicture picture{glm::vec3(game.DCPlayer->DrawnAbsoluteMatrix(blend)[3]),
                                   game.CamCamera->ViewMatrix(blend)};
            if (due > 0) {
                // Drawn between the states before and after the last step.
                const float lo = std::min(before.x, after.x), hi = std::max(before.x, after.x);
                if (picture.ball.x < lo - 1e-4f || picture.ball.x > hi + 1e-4f) ++outside;
            }
            if (r > 0 && !(picture == last)) ++different;
            last = picture;
        }
        EXPECT_EQ(different, c.pictures);
        EXPECT_EQ(outside, 0);
        EXPECT_GT(std::abs(game.DCPlayer->Position.x - x0), 1.0f) << "the ball did not roll";
    }
}

INSTANTIATE_TEST_SUITE_P(Refreshes, FramePace,
                         ::testing::Values(TRefreshCase{50.0, 50}, TRefreshCase{60.0, 60}, TRefreshCase{144.0, 144},
                                           TRefreshCase{240.0, 240}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.refreshesPerSecond)) + "Hz";
                         });

}  // namespace
}  // namespace rolvane::test
