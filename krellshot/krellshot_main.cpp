// krellshot: a side-view 3D shooter. Runs from its own folder.
#include "Unit1_run.h"

int main(int argc, char** argv) { return krellshot::RunKrellshot(argc, argv); }
