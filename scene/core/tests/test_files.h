#pragma once
// Small files written by the tests themselves: MD3 models with tags, TGA
// pictures and text files, in a fresh folder per test program.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace scene::testing {

struct TestTag {
    std::string name;
    glm::vec3 origin{0.0f};
    std::array<glm::vec3, 3> axis{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
};

struct TestMd3 {
    int frames = 1;
    // tags[frame][i]
    std::vector<std::vector<TestTag>> tags;
    // One surface: a triangle per entry, vertices moving by frame * 1 along x.
    std::string surfaceName = "body";
    std::vector<glm::vec3> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<std::array<int, 3>> triangles{{0, 1, 2}};
};

std::vector<std::uint8_t> MakeMd3(const TestMd3& model);
// w × h picture of one colour, uncompressed 32-bit TGA.
std::vector<std::uint8_t> MakeTga(int width, int height, std::array<std::uint8_t, 4> rgba);

// A folder unique to this process, created on first use.
std::string TestFolder();
std::string WriteFile(const std::string& relativeName, const std::vector<std::uint8_t>& bytes);
std::string WriteText(const std::string& relativeName, const std::string& text);

}  // namespace scene::testing
