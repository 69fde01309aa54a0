/*
 * Times the MD3 and JPEG readers on inputs that the test fixtures build in memory, so no asset
 * files are needed. Each benchmark prepares its input before the timing loop, decodes it anew on
 * every iteration and passes the result to DoNotOptimize so the work cannot be dropped as unused.
 * The MD3 benchmarks share one synthetic model, so parsing from memory, loading from disk and
 * reading only the tag table can be compared.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "common/file_bytes.h"
#include "fixtures.h"
#include "scene/formats/image.h"
#include "scene/formats/md3.h"

namespace {

namespace fx = scene::formats::fixtures;

// About the size of a player's legs: 190 frames, 3 surfaces of 400 vertices
// and 700 triangles, 1 tag.
fx::Md3Bytes PlayerSizedMd3() {
    fx::Md3Spec spec;
    spec.frames = 190;
    spec.tagNames = {"tag_torso"};
    spec.surfaces = 3;
    spec.vertices = 400;
    spec.triangles.clear();
    // The remainders keep each corner below the 400 vertices, which the parser checks: t = 399
    // gives 399, 0, 6.
    for (int t = 0; t < 700; ++t) spec.triangles.push_back({t % 400, (t + 1) % 400, (t + 7) % 400});
    return fx::MakeMd3(spec);
}

void BM_Md3Parse(benchmark::State& state) {
    const auto file = PlayerSizedMd3();
    for (auto _ : state) {
        auto model = scene::formats::ParseMd3(file.bytes, "lower.md3");
        benchmark::DoNotOptimize(model.surfaces.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes.size()));
}
BENCHMARK(BM_Md3Parse)->Unit(benchmark::kMillisecond);

void BM_Md3LoadFromFile(benchmark::State& state) {
    const auto path = (std::filesystem::temp_directory_path() / "scene_formats_bench.md3").string();
    // Written once, ahead of the loop, so that the timing covers LoadMd3 but not the creation of
    // the file.
    common::WriteFileBytes(path, PlayerSizedMd3().bytes);
    for (auto _ : state) {
        auto model = scene::formats::LoadMd3(path);
        benchmark::DoNotOptimize(model.surfaces.data());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_Md3LoadFromFile)->Unit(benchmark::kMillisecond);

void BM_Md3TagTable(benchmark::State& state) {
    const auto file = PlayerSizedMd3();
    for (auto _ : state) {
        auto table = scene::formats::ParseMd3Tags(file.bytes, "lower.md3");
        benchmark::DoNotOptimize(table.tags.data());
    }
}
BENCHMARK(BM_Md3TagTable)->Unit(benchmark::kMicrosecond);

void BM_JpegDecode(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> rgb;
    rgb.reserve(std::size_t(side) * side * 3);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The casts wrap at 256: x = 300, y = 2 gives 46, 132, 54.
            rgb.insert(rgb.end(), {std::uint8_t(x ^ y), std::uint8_t(x * 3), std::uint8_t(y * 5 + x)});
        }
    }
    const auto jpeg = fx::EncodeJpeg(side, side, rgb, 90);
    for (auto _ : state) {
        auto image = scene::formats::DecodeJpeg(jpeg, "texture.jpg");
        benchmark::DoNotOptimize(image.pixels.data());
    }
    // Items are pixels here, which makes the rates of the three sizes comparable.
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_JpegDecode)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
