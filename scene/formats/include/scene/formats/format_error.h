#pragma once
// Errors raised by the file readers. Every message names the file.
#include <stdexcept>
#include <string>

namespace scene::formats {

// A file that exists but whose contents cannot be used.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be opened or read at all. The message is the one the
// games show to the player, e.g. File not found: "models/a.md3".
class MissingFileError : public FormatError {
public:
    using FormatError::FormatError;
};

// The wording used for missing meshes and tag lists: File not found: "NAME".
std::string FileNotFoundMessage(const std::string& fileName);
// The wording used for missing pictures: Could not open file: NAME.
std::string CouldNotOpenMessage(const std::string& fileName);
// The wording used for missing text files (animation.cfg): Cannot open file NAME.
std::string CannotOpenMessage(const std::string& fileName);

}  // namespace scene::formats
