// One play tick of logic: the enemy update with 50 flyers, the hero's
// update with tile collision, the touch tests, the shots and the crystals
// and level objects.
#include <benchmark/benchmark.h>

#include <string>

#include "Aliens.h"
#include "Weaponry.h"
#include "defs.h"
#include "game_random.h"
#include "level.h"
#include "level_source.h"
#include "zelvoran.h"

namespace {

std::string BenchLevelSource() {
    std::string source = "legend # tile 1 layer 4\nlegend g tile 5 layer 2\nlegend c crystal\n";
    source += "start 160 192\n";
    // A floor 60 cells wide with decoration, crystals and zones out of reach.
    source += "map\n";
    for (int row = 0; row < 6; ++row) source += std::string(60, 'g') + "\n";
    source += std::string(60, 'c') + "\n";
    source += std::string(60, '#') + "\n";
    source += "end\n";
    for (int i = 0; i < 20; ++i) {
        source += "death " + std::to_string(2000 + 40 * i) + " 0 " + std::to_string(2030 + 40 * i) + " 30\n";
    }
    // 50 flyers in view around the hero.
    for (int i = 0; i < 50; ++i) {
        source += "flyer " + std::to_string(120 + 4 * i) + " " + std::to_string(40 + (i % 5) * 20) + "\n";
    }
    return source;
}

void SetUpTick() {
    SeedRandom(3);
    const auto compiled = CompileLevelSource(BenchLevelSource(), "bench level");  // a mistake aborts the bench
    std::string error;
    if (!TryLoadFromBytes(Level, EncodeLevelFile(compiled), error)) std::abort();
    Laser.Create();
    Hero.Create(Level.StartX, Level.StartY);
    Hero.Weapon = &Laser;
    Init(EnemyEngine, Level);
}

void PlayTick(int frame) {
    // Pace left and right on the spot, firing.
    Hero.Move((frame / 30) % 2 == 0 ? 1 : -1, 0);
    Hero.Fire();
    Update(EnemyEngine, ScrollX, ScrollY);
    Hero.Update();
    const TRect box = HeroBox();
    CheckHero(EnemyEngine, box);
    CheckShots(EnemyEngine, *Hero.Weapon);
    CollectCrystals(Level, box);
    TouchObjects(Level, box);
    Laser.DrawShots();
    // Keep the fight going: contact damage would end the hero's life, and
    // the shots would thin out the flyers.
    Hero.Energy = 100;
    for (auto& enemy : EnemyEngine.Items) {
        enemy->HitPoints = 15;
        enemy->Dead = false;
    }
}

void BM_PlayTick(benchmark::State& state) {
    SetUpTick();
    int frame = 0;
    for (auto _ : state) {
        PlayTick(frame++);
        benchmark::DoNotOptimize(Hero.X);
    }
    state.counters["enemies"] = EnemyEngine.Count();
}
BENCHMARK(BM_PlayTick)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
