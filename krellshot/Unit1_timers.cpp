// The frame-rate text, the light selection and the viewer's close query.
#include "Unit1.h"

#include "Unit1_lights.h"

namespace krellshot {

// The measure is reset after it is read, so the next text covers just the time since this tick.
// With no FramesPerSecond hook the text is made from 0.
void TDataModule1::AsyncTimer1Timer() {
    const double fps = Hooks.FramesPerSecond ? Hooks.FramesPerSecond() : 0.0;
    fpscounter->Text = FrameRateText(fps);
    if (Hooks.ResetFrameMeasure) Hooks.ResetFrameMeasure();
}

// Children that are not light sources are skipped, so an index from SelectLights refers to the
// lists built here and not to a child of Lights. Both lists grow together to keep one index good
// for both.
void TDataModule1::AsyncTimer3Timer() {
    if (!Lights) return;
    std::vector<scene::TGLLightSource*> lights;
    std::vector<scene::TAffineVector> positions;
    for (int i = 0; i < Lights->Count(); ++i) {
        auto* light = dynamic_cast<scene::TGLLightSource*>(&Lights->Children(i));
        if (!light) continue;
        lights.push_back(light);
        positions.push_back(light->AbsolutePosition());
    }
    const TLightSelection selection = SelectLights(positions, main_actor->AbsolutePosition());
    for (std::size_t i = 0; i < lights.size(); ++i) lights[i]->Shining = selection.shining[i];
    // A negative index means no such light, and its shadow slot is then emptied.
    if (ShadowsSetting == 1) {
        GLShadowVolume1->Lights[0].LightSource =
            selection.nearest >= 0 ? lights[static_cast<std::size_t>(selection.nearest)] : nullptr;
        GLShadowVolume1->Lights[1].LightSource =
            selection.second >= 0 ? lights[static_cast<std::size_t>(selection.second)] : nullptr;
    }
}

void TDataModule1::GLFullScreenViewer1CloseQuery(bool&) { AsyncTimer1.SetEnabled(false); }

}  // namespace krellshot
