// rolvane: the ball side-scroller, in a window of its own.
#include "platform_sdl/program_entry.h"
#include "rolvane_run.h"

int main(int argc, char** argv) {
    platform_sdl::TProgramEntry entry(argc, argv, "rolvane");
    return entry.Finish(rolvane::RunRolvane(entry.Count(), entry.Values()));
}
