// rolvane: the ball side-scroller, in a window of its own.
#include "rolvane_run.h"

int main(int argc, char** argv) { return rolvane::RunRolvane(argc, argv); }
