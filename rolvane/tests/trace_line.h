#pragma once
// One line of the program's --trace output, with just enough parsing to read
// numbers, vectors, the held keys and the message list.
#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace rolvane::test {

struct TraceLine {
    std::string text;

    std::size_t ValueAt(const std::string& key) const {
        const std::size_t at = text.find("\"" + key + "\":");
        if (at == std::string::npos) throw std::runtime_error("no " + key + " in " + text);
        return at + key.size() + 3;
    }
    double Number(const std::string& key) const { return std::stod(text.substr(ValueAt(key))); }
    bool Flag(const std::string& key) const { return text.compare(ValueAt(key), 4, "true") == 0; }
    double Component(const std::string& key, int index) const {
        std::size_t at = ValueAt(key) + 1;  // past "["
        for (int i = 0; i < index; ++i) at = text.find(',', at) + 1;
        return std::stod(text.substr(at));
    }
    // The JSON array of a key, as written.
    std::string List(const std::string& key) const {
        const std::size_t at = ValueAt(key);
        return text.substr(at, text.find(']', at) - at + 1);
    }
    std::string Messages() const { return List("messages"); }
    bool Holds(const std::string& key) const { return List("keys").find("\"" + key + "\"") != std::string::npos; }
};

// The complete lines of a trace file (a running game may be writing the last).
inline std::vector<TraceLine> ReadTrace(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<TraceLine> lines;
    for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back({all.substr(start, end - start)});
    return lines;
}

}  // namespace rolvane::test
