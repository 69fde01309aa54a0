#pragma once
// Errors raised by the file readers (common::FormatError): every message
// names the file. The wordings below are the ones the games show the player.
#include <string>

#include "common/format_error.h"

namespace scene::formats {

// The readers' error types are the ones every reader in the tree throws.
using common::FormatError;
using common::MissingFileError;

// The wording used for missing meshes and tag lists: File not found: "NAME".
std::string FileNotFoundMessage(const std::string& fileName);
// The wording used for missing pictures: Could not open file: NAME.
std::string CouldNotOpenMessage(const std::string& fileName);
// The wording used for missing text files (animation.cfg): Cannot open file NAME.
std::string CannotOpenMessage(const std::string& fileName);

}  // namespace scene::formats
