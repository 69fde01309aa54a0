/*
 * Reads and writes whole files through C streams, with failure given back as nullopt or false and
 * the stream closed on every way out.
 */
#include "common/file_bytes.h"

#include <cstdio>
#include <memory>

#include "common/unicode_path.h"

namespace common {
namespace {
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) {
    FilePtr file(OpenFile(path, "rb"));
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t count = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.insert(bytes.end(), chunk, chunk + count);
        if (count < sizeof chunk) break;
    }
    // A short read ends the loop both at the end of the file and on an error; this tells them
    // apart, so partial bytes are never returned.
    if (std::ferror(file.get())) return std::nullopt;
    return bytes;
}

std::optional<std::string> ReadFileText(const std::string& path) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    FilePtr file(OpenFile(path, "wb"));
    if (!file) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return false;
    // Flushed here because bytes still buffered can fail to be written, and FileCloser drops what
    // fclose returns.
    return std::fflush(file.get()) == 0;
}

}  // namespace common
