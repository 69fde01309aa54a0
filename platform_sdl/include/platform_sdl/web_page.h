#pragma once
// What a game built for the web tells its page (web/site/game.js), which
// shows it over the canvas: a message box's text, which in a page must not
// stop the browser as a modal box would, and the end of the game with its
// exit code, after which the page offers to play again.
#include <string>

namespace platform_sdl {

// Shows the caption and text on the page; returns at once.
void ShowPageMessage(const std::string& caption, const std::string& text);
// A new picture has been shown (the page counts them and times the first).
void ReportPictureShown();
// The game has ended: its loop is cancelled and its devices released.
void ReportGameEnded(int exitCode);

}  // namespace platform_sdl
