#include "game_fixture.h"

#include "scene/viewer/keyboard.h"

namespace rolvane::test {

GameTest::GameTest() {
    scene::viewer::SetScriptedKeys({}, true);
    std::uint32_t seed = 1;
    form.GemSeedSource = [seed]() mutable { return seed++; };
    form.ShowMessageBox = [this](const std::string& text) { boxes.push_back(text); };
    form.FormCreate();
    form.GLCadencer1.SetFixedStep(0.02);
}

GameTest::~GameTest() { scene::viewer::SetScriptedKeys({}, false); }

void GameTest::HoldKeys(const std::set<char32_t>& keys) { scene::viewer::SetScriptedKeys(keys, true); }

TDrawnBox DrawnBox(const scene::TGLBaseMesh& object) {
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

void GameTest::Steps(int n, double dt) {
    form.GLCadencer1.SetFixedStep(dt);
    for (int i = 0; i < n; ++i) form.GLCadencer1.Progress();
}

}  // namespace rolvane::test
