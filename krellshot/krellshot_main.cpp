// krellshot: a side-view 3D shooter. Runs from its own folder.
#include "Unit1_run.h"
#include "platform_sdl/program_entry.h"

int main(int argc, char** argv) {
    platform_sdl::TProgramEntry entry(argc, argv, "krellshot");
    return entry.Finish(krellshot::RunKrellshot(entry.Count(), entry.Values()));
}
