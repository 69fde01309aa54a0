// Writes the playthrough key script: plays the built game in-process with a
// simple pilot (walk toward the exit, fire, jump at gaps and walls, keep out
// from under the boss), after the boss starts the next game from the title,
// and records the keys it held as an input script.
//   zeltiles_autopilot GAMEDIR SEED MAXTICKS OUT.keys [SPACEAT]
// TAKEOFFS="level:x:y,..." adds jumps where the plain rule jumps too late;
// VERBOSE=1 reports every lost life. The playthrough test's script was made
// with TAKEOFFS=2:390:288,2:1288:288 and seed 5.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Aliens.h"
#include "Core_Input.h"
#include "GameMain.h"
#include "Weaponry.h"
#include "defs.h"
#include "game_random.h"
#include "input_script.h"
#include "level.h"
#include "mainengine.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "zelvoran.h"

namespace {

bool Solid(int c, int r) { return SolidAt(Level, c, r); }

const TAlien* FindBoss() {
    for (const auto& e : EnemyEngine.Items)
        if (dynamic_cast<const TBoss*>(e.get())) return e.get();
    return nullptr;
}

struct Takeoff {
    unsigned level;
    int x;
    int y;
};
std::vector<Takeoff> Takeoffs;

bool bossSeen = false;
bool bossGone = false;
// The tick the title came back after the boss; Space follows 20 ticks later
// and the run ends once the next game's curtain has opened.
std::uint64_t titleAfterBoss = 0;
constexpr std::uint64_t SpaceAfterBoss = 20;
int jumpHold = 0;

std::string Play() {
    std::string keys = "LCTRL";
    const TAlien* boss = FindBoss();
    if (boss) bossSeen = true;
    int dir = 1;
    const int hx = Hero.X, hy = Hero.Y;
    // Head for the exit; turn back when past it.
    for (std::size_t i = 0; i < Level.ObjectRects.size(); ++i) {
        if (Level.Objects[i].Kind != 3) continue;
        const TRect& r = Level.ObjectRects[i];
        if (hx > r.right - 8) dir = -1;
    }
    if (boss && boss->Active) {
        const int bx = boss->X, bw = boss->Width;
        const int margin = 12;
        const bool overlapX = hx + 32 + margin > bx && hx - margin < bx + bw;
        if (overlapX) {
            // get out from under it, toward the side with room
            const bool goLeft = (hx + 16 < bx + bw / 2) ? (hx > 120) : (hx > 1400);
            dir = goLeft ? -1 : 1;
        } else {
            const bool bossRight = bx > hx;
            if (hx < bx - 180)
                dir = 1;
            else if (hx > bx + 180)
                dir = -1;
            else if (bossRight && Hero.Facing != 1)
                dir = 1;
            else if (!bossRight && Hero.Facing != 255)
                dir = -1;
            else
                dir = 0;
        }
    }
    bool jump = false;
    if (Hero.OnGround && dir != 0) {
        const int nx = hx + 3 * dir;
        const int footRow = (hy + 32) / 32;
        const int bodyRow = (hy + 8) / 32;
        const bool supported = Solid((nx + 4) / 32, footRow) || (nx % 32 > 8 && Solid((nx - 4) / 32 + 1, footRow));
        const bool wall = dir > 0 ? Solid((nx - 4) / 32 + 1, bodyRow) : Solid((nx + 4) / 32, bodyRow);
        if (!supported || wall) jump = true;
        // Hand-placed take-offs where the automatic rule jumps too late.
        for (const auto& t : Takeoffs)
            if (t.level == LevelNumber && hx >= t.x && hx < t.x + 3 && hy == t.y) jump = true;
    }
    if (jump) jumpHold = 12;
    if (jumpHold > 0) {
        --jumpHold;
        keys += " UP";
    }
    if (dir > 0) keys += " RIGHT";
    if (dir < 0) keys += " LEFT";
    return keys;
}

std::string Decide(std::uint64_t tick, std::uint64_t spaceAt) {
    if (ScreenState == ScreenTitle) {
        if (bossGone) return titleAfterBoss && tick >= titleAfterBoss + SpaceAfterBoss ? "SPACE" : "";
        return tick >= spaceAt ? "SPACE" : "";
    }
    if (ScreenState != ScreenPlaying || CurtainState != CurtainOpen || ActionCountdown >= 0) return "";
    return Play();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: autopilot GAMEDIR SEED MAXTICKS OUT.keys [SPACEAT]\n");
        return 2;
    }
    if (const char* t = getenv("TAKEOFFS")) {
        // "level:x:y,level:x:y"
        std::string text = t;
        std::size_t at = 0;
        while (at < text.size()) {
            Takeoff k{};
            std::sscanf(text.c_str() + at, "%u:%d:%d", &k.level, &k.x, &k.y);
            Takeoffs.push_back(k);
            const auto comma = text.find(',', at);
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
    }
    const std::string dir = argv[1];
    const std::uint32_t seed = static_cast<std::uint32_t>(std::atoi(argv[2]));
    const std::uint64_t maxTicks = std::strtoull(argv[3], nullptr, 10);
    const std::uint64_t spaceAt = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 420;
    platform::InitPlatform(platform::PlatformOptions{true, false});
    platform::SetGameFolder(dir);
    InputScript script;
    std::string text, error, lastKeys;
    UseInputScript(&script);
    MainWindow = platform::CreateMainWindow("Zelvoran", MainWindowProc);
    SeedRandom(seed);
    LoadAssets();
    SetAssetsReady(true);
    platform::Message message;
    std::uint64_t endAt = maxTicks;
    while (TickNumber() < endAt && platform::GetMessage(message)) {
        if (message.kind == platform::MessageKind::Timer) {
            const std::uint64_t next = TickNumber() + 1;
            const std::string keys = Decide(next, spaceAt);
            if (keys != lastKeys) {
                text += std::to_string(next) + (keys.empty() ? "" : " " + keys) + "\n";
                if (!script.Parse(text, error)) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    return 1;
                }
                lastKeys = keys;
            }
        }
        const int lastX = Hero.X, lastY = Hero.Y, lastE = Hero.Energy;
        const unsigned lastLives = Hero.Lives;
        platform::DispatchMessage(message);
        if (Hero.Lives != lastLives && getenv("VERBOSE"))
            std::fprintf(stderr, "tick %llu life lost at X %d Y %d energy %d level %u\n",
                         (unsigned long long)TickNumber(), lastX, lastY, lastE, LevelNumber);
        if (bossSeen && !bossGone && !FindBoss()) {
            bossGone = true;
            std::fprintf(stderr, "boss gone at tick %llu score %d\n", (unsigned long long)TickNumber(), Hero.Score);
        }
        if (bossGone && ScreenState == ScreenTitle && !titleAfterBoss) titleAfterBoss = TickNumber();
        if (titleAfterBoss && ScreenState == ScreenPlaying && CurtainState == CurtainOpen && endAt == maxTicks)
            endAt = TickNumber() + 10;
        if (TickNumber() % 500 == 0)
            std::fprintf(stderr, "tick %llu level %u screen %u lives %u energy %d X %d Y %d power %u\n",
                         (unsigned long long)TickNumber(), LevelNumber, ScreenState, Hero.Lives, Hero.Energy, Hero.X,
                         Hero.Y, Laser.Power);
    }
    std::ofstream(argv[4]) << text;
    std::fprintf(stderr, "ended at tick %llu level %u screen %u lives %u\n", (unsigned long long)TickNumber(),
                 LevelNumber, ScreenState, Hero.Lives);
    StopMusic();
    return 0;
}
