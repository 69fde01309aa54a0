/*
 * Starts a game on fake keys, seeds and message boxes, and gives tests a way to step it and to
 * measure what an object draws.
 */
#include "game_fixture.h"

#include "common/key_characters.h"
#include "scene/viewer/keyboard.h"

namespace rolvane::test {

GameTest::GameTest() {
    form.IsCharKeyDown = [this](char32_t c) { return held_.count(c) > 0; };
    form.IsVirtualKeyDown = [this](int key) {
        return key == scene::viewer::kVirtualKeyEscape && held_.count(common::kEscapeCharacter) > 0;
    };
    // The counter lives in the lambda, so each test's gems begin again from seed 1.
    std::uint32_t seed = 1;
    form.GemSeedSource = [seed]() mutable { return seed++; };
    form.ShowMessageBox = [this](const std::string& text) { boxes.push_back(text); };
    form.FormCreate();
    form.GLCadencer1.SetFixedStep(0.02);
}

TDrawnBox DrawnBox(const scene::TGLBaseMesh& object) {
    // The box starts inside out, so the first point sets both corners; without triangles it stays
    // so.
    TDrawnBox box;
    const glm::mat4 world = object.AbsoluteMatrix();
    for (const auto& t : object.CollectTriangles())
        for (const glm::vec3& p : {t.a, t.b, t.c}) {
            const glm::vec3 w(world * glm::vec4(p, 1.0f));
            box.min = glm::min(box.min, w);
            box.max = glm::max(box.max, w);
        }
    return box;
}

// Only the cadencer runs here: Timer1 and ViewStep are not called.
void GameTest::Steps(int n, double dt) {
    form.GLCadencer1.SetFixedStep(dt);
    for (int i = 0; i < n; ++i) form.GLCadencer1.Progress();
}

}  // namespace rolvane::test
