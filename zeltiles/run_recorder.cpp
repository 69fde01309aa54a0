/*
 * Opens the outputs a run asked for, then after each tick appends a trace line and saves a picture
 * if that tick is listed. Open has to come first: until then there is no trace file and the tick
 * set is empty, so AfterTick writes nothing. TraceLine reads the game's globals and the current
 * tick events, so it must run before the next tick changes them.
 */
#include "run_recorder.h"

#include <filesystem>

#include "Core_Graphic.h"
#include "common/png_writer.h"
#include "common/unicode_path.h"
#include "defs.h"
#include "tick_events.h"
#include "trace_game_state.h"

bool RunRecorder::Open(const RunOptions& options, std::string& error) {
    if (!options.traceFile.empty()) {
        // Binary: the lines end in '\n' alone on Windows too, as traces are
        // compared line for line across platforms.
        trace_.reset(common::OpenFile(options.traceFile, "wb"));
        if (!trace_) {
            error = "cannot write the trace file " + options.traceFile;
            return false;
        }
    }
    screenshotTicks_ = options.screenshotAt;
    screenshotDir_ = options.screenshotDir;
    // The folder is made only when pictures were asked for; one that already exists is no error.
    if (!screenshotTicks_.empty()) {
        std::error_code problem;
        std::filesystem::create_directories(common::PathFromUtf8(screenshotDir_), problem);
        if (problem) {
            error = "cannot make the screenshot folder " + screenshotDir_ + ": " + problem.message();
            return false;
        }
    }
    return true;
}

// The order of the fields is part of the format, as traces are compared line for line.
std::string RunRecorder::TraceLine(std::uint64_t tick) {
    common::JsonWriter json;
    json.beginObject();
    json.field("tick", static_cast<std::uint64_t>(tick));
    json.field("FrameCounter", unsigned(FrameCounter));
    json.field("QuitRequested", unsigned(QuitRequested));
    json.field("ScreenState", unsigned(ScreenState));
    json.field("FadeInActive", unsigned(FadeInActive));
    json.field("FadeOutActive", unsigned(FadeOutActive));
    json.field("FadeStep", unsigned(FadeStep));
    const TTickEvents& events = CurrentTickEvents();
    json.key("Sounds").beginArray();
    for (const auto& name : events.Sounds) json.value(name);
    json.endArray();
    json.key("Music").beginArray();
    for (const auto& call : events.Music) {
        json.beginObject();
        json.field("op", call.Start ? "start" : "stop");
        if (call.Start) json.field("module", call.Module);
        json.endObject();
    }
    json.endArray();
    WriteGameStateTrace(json);
    json.endObject();
    return json.str();
}

void RunRecorder::AfterTick(std::uint64_t tick) {
    if (trace_) {
        const std::string line = TraceLine(tick) + "\n";
        std::fwrite(line.data(), 1, line.size(), trace_.get());
        // Flushed at each tick, so a run that crashes later still leaves the lines up to here.
        std::fflush(trace_.get());
    }
    if (screenshotTicks_.count(tick)) {
        char name[32];
        // Zero padding keeps the names in tick order when sorted: 186 gives tick-000186.png. Even
        // a 20-digit tick fits, with 29 characters and the terminator.
        std::snprintf(name, sizeof name, "tick-%06llu.png", static_cast<unsigned long long>(tick));
        const std::string path = common::Utf8FromPath(common::PathFromUtf8(screenshotDir_) / name);
        std::string error;
        // A picture that fails is reported and the run goes on.
        if (!common::WritePng(path, platform::CapturePresentedPicture(), &error))
            std::fprintf(stderr, "zeltiles: cannot write %s: %s\n", path.c_str(), error.c_str());
    }
}
