#pragma once
// The program: start-up with its error box, the game loop until the view
// closes, and the replay, trace and screenshot options.
namespace krellshot {

int RunKrellshot(int argc, char** argv);

}  // namespace krellshot
