// Container load against one plain read and copy of the same bytes, and the
// mesh build beside it. The map is the shooter's level when it has been built
// (or the file named by OBSP_BENCH_MAP), else a synthetic map of similar size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "GLFileOBSPBuild.h"
#include "common/file_bytes.h"
#include "obspWriter.h"
#include "obsp_test_maps.h"

#ifndef OBSP_BENCH_DEFAULT_MAP
// The build may define this path itself; the OBSP_BENCH_MAP environment variable, when set, wins
// over it.
#define OBSP_BENCH_DEFAULT_MAP ""
#endif

namespace {

using namespace krellshot;

std::string SyntheticMap() {
    TOBSPMap map = testing::MakeSampleMap();
    for (int i = 0; i < 2000; ++i) testing::AddQuadFace(map, faceTypePolygon, 0, 0, static_cast<float>(i));
    // The added quads sit at the end of the face table, so leaf 1 reaches them only by having its
    // count raised. A leaf is a run of faces, firstFace plus faceCount.
    map.Leaves[1].faceCount = map.FaceCount() - 2;
    // Bytes and count have to agree: the loader recomputes the count from the lump size, here
    // 786432 / 196608 = 4.
    map.LightmapData.assign(kLightmapBytes * 4, 90);
    map.LightmapCount = 4;
    const auto bytes = testing::EncodeMap(map);
    return std::string(bytes.begin(), bytes.end());
}

const std::string& MapBytes() {
    // The initialiser runs once, on the first call, so all benchmarks share the same bytes and the
    // file read stays out of the timed loops. A file that cannot be read falls through to the
    // synthetic map.
    static const std::string bytes = [] {
        const char* fromEnv = std::getenv("OBSP_BENCH_MAP");
        const std::string path = fromEnv ? fromEnv : OBSP_BENCH_DEFAULT_MAP;
        if (!path.empty()) {
            if (auto file = common::ReadFileBytes(path)) {
                std::printf("map: %s (%zu bytes)\n", path.c_str(), file->size());
                return std::string(file->begin(), file->end());
            }
        }
        std::printf("map: synthetic\n");
        return SyntheticMap();
    }();
    return bytes;
}

void BM_PlainReadAndCopy(benchmark::State& state) {
    const std::string& bytes = MapBytes();
    for (auto _ : state) {
        // Building the stream copies the bytes too. The other two benchmarks also do this inside
        // their loops, so that cost is on both sides of the ratio.
        std::istringstream stream(bytes);
        std::string copy(bytes.size(), '\0');
        stream.read(copy.data(), static_cast<std::streamsize>(copy.size()));
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_ContainerLoad(benchmark::State& state) {
    const std::string& bytes = MapBytes();
    for (auto _ : state) {
        std::istringstream stream(bytes);
        TOBSPMap map;
        if (!map.LoadFromStream(stream)) state.SkipWithError(map.LastError().c_str());
        benchmark::DoNotOptimize(map.FaceCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_MeshBuild(benchmark::State& state) {
    const std::string& bytes = MapBytes();
    TOBSPLoadTarget target;
    // Answering no to each file query keeps the timing independent of which textures are on disk.
    target.fileExists = [](const std::string&) { return false; };
    for (auto _ : state) {
        std::istringstream stream(bytes);
        const auto result = BuildOBSPMesh(stream, {}, target);
        benchmark::DoNotOptimize(result.mesh.groups.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// RatioReporter matches runs by these function names, so a renamed function must be renamed there
// as well or its figure stays 0.
BENCHMARK(BM_PlainReadAndCopy);
BENCHMARK(BM_ContainerLoad);
BENCHMARK(BM_MeshBuild);

// Prints the load-to-raw throughput ratio after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Runs may arrive over several calls, so the times are kept in members until Finalize; a later
    // run of the same name replaces the earlier one.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const double perIteration = run.GetAdjustedRealTime();
            const std::string name = run.benchmark_name();
            if (name == "BM_PlainReadAndCopy") raw_ = perIteration;
            if (name == "BM_ContainerLoad") load_ = perIteration;
            if (name == "BM_MeshBuild") build_ = perIteration;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Both loops process the same bytes, so the throughput ratio is the inverse of the time
        // ratio: 2 ms raw against 4 ms load gives 0.50. A benchmark left out by a filter leaves
        // its time at 0 and the line is not printed.
        if (raw_ > 0 && load_ > 0) {
            std::printf("container load throughput / plain read+copy throughput = %.2f (goal >= 0.5)\n", raw_ / load_);
        }
        // Times are in nanoseconds, the library's default unit, so 2500000 prints as 2.500 ms.
        if (build_ > 0) std::printf("mesh build (load + build): %.3f ms per map\n", build_ / 1e6);
    }

private:
    double raw_ = 0, load_ = 0, build_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
