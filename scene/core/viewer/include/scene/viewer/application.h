#pragma once
// The program's name as the desktop shows it (task bar, window lists): on
// X11 the window class of every window opened afterwards; it is also the
// name SDL hands to the system elsewhere. Windows keep their own captions.
#include <string>

namespace scene::viewer {

// Call at start-up, before the first window opens and before any other
// thread runs (it sets an environment variable); UTF-8.
void SetApplicationTitle(const std::string& title);

}  // namespace scene::viewer
