/*
 * Puts the globals the actor code works on into a known state, loads levels from source text and
 * reports the sounds played. Tests call ResetActors first, then LoadLevelSource if they need a
 * level, then CreateHeroAtStart, which reads the start position from Level. Sounds are followed
 * through the tick events, where each one appears under the name given to its buffer here.
 */
#include "actors_test_support.h"

#include <gtest/gtest.h>

#include "Core_Sound.h"
#include "Weaponry.h"
#include "defs.h"
#include "level.h"
#include "level_source.h"
#include "platform/sound.h"
#include "tick_events.h"
#include "zelvoran.h"

namespace {

SoundBuffer SilentBuffer(const char* name) {
    platform::WaveFormat format;
    format.formatTag = 1;
    format.channels = 1;
    format.samplesPerSec = 22050;
    format.avgBytesPerSec = 22050;
    format.blockAlign = 1;
    format.bitsPerSample = 8;
    auto buffer = std::make_shared<TSoundBuffer>();
    buffer->Name = name;
    // Eight-bit PCM is unsigned, so silence is 128 and not 0.
    buffer->Buffer = platform::CreateSoundBuffer(format, std::vector<std::uint8_t>(64, 128));
    return buffer;
}

}  // namespace

void ResetActors() {
    Level = TLevel{};
    Hero = TZelvoran{};
    Laser.Create();
    EnemyEngine = TEnemyEngine{};
    ScrollX = 0;
    ScrollY = 0;
    LevelNumber = 1;
    // Negative means that no countdown is running; the playthrough loops as long as it stays so.
    ActionCountdown = -1;
    DelayedAction = nullptr;
    LevelDoneSound = SilentBuffer("sound\\LevelDone.wav");
    ShotSound = SilentBuffer("sound\\Z_shot_laser.wav");
    CrystalSound = SilentBuffer("sound\\extra_diamant.wav");
    ExtraLifeSound = SilentBuffer("sound\\extra_live.wav");
    LandingSound = SilentBuffer("sound\\Z_fall_landing.wav");
    ShortExplosionSound = SilentBuffer("sound\\explo_short.wav");
    HitSound = SilentBuffer("sound\\Z_hit.wav");
    EnergySound = SilentBuffer("sound\\extra_energy.wav");
    LaserBonusSound = SilentBuffer("sound\\extra_laser.wav");
    ExplosionSound = SilentBuffer("sound\\explo_normal.wav");
    ClearTickEvents();
}

// A failed ASSERT returns from this helper only; the calling test goes on with whatever Level
// holds.
void LoadLevelSource(const std::string& source) {
    TLevelFileData compiled;
    ASSERT_NO_THROW(compiled = CompileLevelSource(source, "test level"));
    std::string error;
    ASSERT_TRUE(TryLoadFromBytes(Level, EncodeLevelFile(compiled), error)) << error;
}

void CreateHeroAtStart() {
    Hero.Create(Level.StartX, Level.StartY);
    Hero.Weapon = &Laser;
}

void SettleHero() {
    // OnGround alone is not enough: a newly created hero already has it set, with VelY 0.
    for (int frame = 0; frame < 60 && !(Hero.OnGround && Hero.VelY == -14); ++frame) {
        Hero.Move(0, 0);
        Hero.Update();
    }
    ASSERT_TRUE(Hero.OnGround);
    TakeSounds();
}

std::vector<std::string> TakeSounds() {
    // A copy, because the next line empties the original.
    auto sounds = CurrentTickEvents().Sounds;
    ClearTickEvents();
    return sounds;
}
