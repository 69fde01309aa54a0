/*
 * Runs the hero's movement, shooting, drawing and tallies. Move changes X at once and adds the
 * same amount to StepX; Update then applies the vertical speed, hands position and steps to the
 * tile collision and clears the steps, so a tick's Move belongs before its Update. Draw shows the
 * state and ends the muzzle flash. Running out of energy leads from Update through LoseLife to
 * Respawn.
 */
#include "zelvoran.h"

#include <array>
#include <utility>

#include "Core_Sound.h"
#include "Weaponry.h"
#include "ddutil.h"
#include "defs.h"
#include "level.h"
#include "mainengine.h"

TZelvoran Hero;

namespace {

constexpr std::int32_t MaxFallSpeed = 14;
constexpr std::int32_t JumpFrames = 12;
constexpr std::int32_t FireInterval = 8;
constexpr std::int32_t WalkFrames = 14;

// The ten images with their files, in loading order.
std::array<std::pair<Surface*, const char*>, 10> Images(TZelvoran& hero) {
    return {{{&hero.FireEast, "data/zelvoran_fire_east.bmp"},
             {&hero.FireWest, "data/zelvoran_fire_west.bmp"},
             {&hero.JumpEast, "data/zelvoran_jump_east.bmp"},
             {&hero.JumpWest, "data/zelvoran_jump_west.bmp"},
             {&hero.StandEast, "data/zelvoran_stand_east.bmp"},
             {&hero.StandWest, "data/zelvoran_stand_west.bmp"},
             {&hero.SitEast, "data/zelvoran_sit_east.bmp"},
             {&hero.SitWest, "data/zelvoran_sit_west.bmp"},
             {&hero.WalkEast, "data/zelvoran_walk_east.bmp"},
             {&hero.WalkWest, "data/zelvoran_walk_west.bmp"}}};
}

}  // namespace

TRect HeroBox() { return TRect{Hero.X, Hero.Y, Hero.X + 32, Hero.Y + 35}; }

// Assigning a fresh object also clears Weapon and the surfaces, so the weapon must be set and the
// bitmaps loaded after this call.
void TZelvoran::Create(std::uint16_t x, std::uint16_t y) {
    *this = TZelvoran{};
    MuzzleFlash = false;
    Crystals = 0;
    Score = 0;
    Lives = 3;
    StepX = 0;
    StepY = 0;
    Pose = PoseStand;
    Facing = FacingEast;
    X = x;
    Y = y;
    RespawnX = x;
    RespawnY = y;
    OnGround = true;
    Move(0, 0);
    JumpTime = JumpFrames;
    Time = StartTime;
    TimeTick = 0;
    Energy = FullEnergy;
}

void TZelvoran::LoadBitmaps() {
    for (auto& [surface, file] : Images(*this)) LoadSurface(file, *surface, ColorMagenta);
}

platform::Result TZelvoran::ReloadBitmaps() {
    platform::Result result = platform::ResultOk;
    for (auto& [surface, file] : Images(*this)) {
        result = DDReLoadBitmap(*surface, file);
        if (*surface) platform::RestoreSurface(**surface);
    }
    return result;
}

void TZelvoran::Move(std::int32_t dirX, std::int32_t dirY) {
    // From X = 4 a step west leads to 1; at 3 the hero stays, and the early return also skips the
    // jump and the walk frame below.
    if (dirX == -1) {
        Facing = FacingWest;
        // At the left edge the hero only turns in this frame.
        if (X - 3 <= 0) return;
        if (Pose != PoseSit) {
            X -= 3;
            StepX -= 3;
            if (OnGround) Pose = PoseWalk;
        }
    }
    if (dirX == 1) {
        Facing = FacingEast;
        if (Pose != PoseSit) {
            X += 3;
            StepX += 3;
            if (OnGround) Pose = PoseWalk;
        }
    }
    // While the key is held, each call sets the speed back to 7 until JumpTime runs out. With one
    // Move per Update and nothing in the way, 12 held ticks rise 12 * 7 = 84 pixels, and the
    // fading speed adds 6 + 5 + 4 + 3 + 2 + 1 = 21.
    if (dirY == -1 && JumpTime > 0) {
        VelY = 7;
        Pose = PoseJump;
        // Without this, Update would take the jump for a walk off an edge and set VelY to 0.
        OnGround = false;
    }
    if (dirY == 1 && OnGround) Pose = PoseSit;
    if (dirX == 0 && dirY == 0 && OnGround) Pose = PoseStand;
    if (++WalkFrame > WalkFrames - 1) WalkFrame = 0;
}

void TZelvoran::Fire() {
    if (FireCooldown != 0) return;
    MuzzleFlash = true;
    // Update counts this down by one, so the next shot is possible after 8 updates.
    FireCooldown = FireInterval;
    const std::int32_t muzzleX = Facing == FacingWest ? X + 10 : X + 15;
    const std::int32_t muzzleY = Pose == PoseSit ? Y + 21 : Y + 12;
    if (Weapon) Weapon->Fire(muzzleX, muzzleY, Facing);
}

void TZelvoran::Update() {
    if (Energy <= 0) {
        LoseLife();
        return;
    }
    // Y grows downwards, so a positive VelY lifts the hero. A fall from rest moves 0, 1, 2 and so
    // on, up to 14 pixels an update.
    Y -= VelY;
    StepY -= VelY;
    if (VelY > -MaxFallSpeed) --VelY;
    --JumpTime;
    // Kept from before the collision, which may change OnGround; the comparison tells a landing
    // from a walk off an edge.
    const bool wasOnGround = OnGround;
    if (CollideWithTiles(OnGround, X, Y, StepX, StepY)) {
        VelY = 0;
        JumpTime = 0;
    }
    if (OnGround) {
        JumpTime = JumpFrames;
        if (!wasOnGround) PlaySound(LandingSound);
    } else {
        Pose = PoseJump;
        // Just walked off an edge: the fall starts from rest.
        if (wasOnGround) VelY = 0;
    }
    StepX = 0;
    StepY = 0;
    SetCamera(X, Y);
    if (--FireCooldown < 0) FireCooldown = 0;
    if (++TimeTick == 33) {
        TimeTick = 0;
        --Time;  // 16-bit: after 0 comes 65535
    }
}

void TZelvoran::Draw() {
    const std::int32_t sx = ScrollX + X;
    const std::int32_t sy = ScrollY + Y;
    const bool west = Facing == FacingWest;
    if (Pose == PoseSit) {
        BltSprite(sx, sy + 10, west ? SitWest : SitEast);
        if (MuzzleFlash) {
            if (west) {
                BltSprite(sx - 15, sy + 15, FireWest);
            } else {
                BltSprite(sx + 30, sy + 15, FireEast);
            }
        }
    } else {
        if (Pose == PoseJump) {
            BltSprite(sx, sy, west ? JumpWest : JumpEast, TRect{0, 0, 29, 41});
        } else if (Pose == PoseStand) {
            BltSprite(sx, sy, west ? StandWest : StandEast);
        } else if (Pose == PoseWalk) {
            // The walk image is a row of cells 32 wide: frame 3 is cut from x 96 to 128.
            BltSprite(sx, sy, west ? WalkWest : WalkEast, TRect{32 * WalkFrame, 0, 32 * WalkFrame + 32, 37});
        }
        if (MuzzleFlash) {
            if (west) {
                BltSprite(sx - 13, sy + 5, FireWest);
            } else {
                BltSprite(sx + 28, sy + 5, FireEast);
            }
        }
    }
    // One shot's flash is thus seen in a single Draw.
    MuzzleFlash = false;
    if (Weapon) Weapon->DrawShots();
}

void TZelvoran::CollectCrystal() {
    ++Crystals;
    Score += 10;
    if (Crystals == 100) {
        Crystals = 0;
        ++Lives;
        PlaySound(ExtraLifeSound);
    }
    PlaySound(CrystalSound);
}

void TZelvoran::LoseLife() {
    --Lives;  // a byte: from 0 it becomes 255, the game-over marker
    // The weapon drops one level with each lost life, but not below 0.
    if (Weapon && Weapon->Power > 0) --Weapon->Power;
    Respawn(RespawnX, RespawnY);
}

// Also makes x and y the place of later respawns. Unlike Create it keeps lives, score, crystals,
// weapon and images.
void TZelvoran::Respawn(std::uint16_t x, std::uint16_t y) {
    RespawnX = x;
    RespawnY = y;
    X = x;
    Y = y;
    MuzzleFlash = false;
    StepX = 0;
    StepY = 0;
    Pose = PoseJump;
    Facing = FacingEast;
    // Must precede Move(0, 0), which would otherwise turn the pose into standing. The hero counts
    // as airborne until Update finds ground.
    OnGround = false;
    Move(0, 0);
    JumpTime = JumpFrames;
    Time = StartTime;
    TimeTick = 0;
    Energy = FullEnergy;
    StartCurtainClose();
}
