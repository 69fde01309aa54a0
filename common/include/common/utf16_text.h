#pragma once
// UTF-16 and UTF-8, both ways, and a text file's bytes as Notepad may save
// them (UTF-8 with or without a byte-order mark, UTF-16 LE or BE with one)
// turned into UTF-8. A broken sequence becomes U+FFFD; nothing throws.
#include <string>
#include <string_view>

namespace common {

std::string Utf8FromUtf16(std::u16string_view text);
std::u16string Utf16FromUtf8(std::string_view text);

// The text of a file's bytes as UTF-8: a UTF-8 byte-order mark is dropped,
// UTF-16 with its mark is converted; bytes without a mark stay as they are.
std::string TextFileAsUtf8(std::string_view bytes);

}  // namespace common
