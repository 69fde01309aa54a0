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

void GameTest::Steps(int n, double dt) {
    form.GLCadencer1.SetFixedStep(dt);
    for (int i = 0; i < n; ++i) form.GLCadencer1.Progress();
}

}  // namespace rolvane::test
