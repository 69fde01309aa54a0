#pragma once
// A started game without a window: the keys come from a fake keyboard,
// messages are collected instead of shown.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fMain.h"

namespace rolvane::test {

class GameTest : public ::testing::Test {
public:
    // The characters whose keys are down from now on (Escape: common::kEscapeCharacter).
    void HoldKeys(const std::set<char32_t>& keys) { held_ = keys; }

protected:
    GameTest();

    // n cadencer steps of dt seconds (keys as held).
    void Steps(int n, double dt = 0.02);
    scene::physics::TGLDCEDynamic& Body() { return form.PlayerBody(); }
    TPlayerNPC& Npc() { return *form.PlayerNPC; }

    TForm1 form{ROLVANE_DATA_DIR};
    std::vector<std::string> boxes;  // every text shown, in order

private:
    std::set<char32_t> held_;
};

// The world box of what an object draws: frame 0 of its model under its
// whole transform.
struct TDrawnBox {
    glm::vec3 min{1e9f}, max{-1e9f};
    glm::vec3 Half() const { return (max - min) * 0.5f; }
    glm::vec3 Centre() const { return (max + min) * 0.5f; }
};
TDrawnBox DrawnBox(const scene::TGLBaseMesh& object);

}  // namespace rolvane::test
