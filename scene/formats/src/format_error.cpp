#include "scene/formats/format_error.h"

#include "common/unicode_path.h"

namespace scene::formats {
namespace {
// Built by appending: GCC 12 at -O3 warns falsely on "literal" + string.
// The name is shown with the platform's own separator.
std::string Join(const char* head, const std::string& name, const char* tail) {
    std::string message(head);
    message.append(common::ShownPath(name));
    message.append(tail);
    return message;
}
}  // namespace

std::string FileNotFoundMessage(const std::string& fileName) { return Join("File not found: \"", fileName, "\""); }

std::string CouldNotOpenMessage(const std::string& fileName) { return Join("Could not open file: ", fileName, ""); }

std::string CannotOpenMessage(const std::string& fileName) { return Join("Cannot open file ", fileName, ""); }

}  // namespace scene::formats
