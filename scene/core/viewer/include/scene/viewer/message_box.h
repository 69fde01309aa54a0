#pragma once
#include <string>

namespace scene::viewer {

// A modal message box with an OK button (texts in UTF-8). In headless runs,
// or when no box can be shown, caption and text go to stdout and it returns
// at once.
void ShowMessage(const std::string& caption, const std::string& text, bool headless);

}  // namespace scene::viewer
