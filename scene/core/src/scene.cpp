#include "scene/core/scene.h"

namespace scene {

class TGLScene::Root : public TGLBaseSceneObject {
public:
    explicit Root(TGLScene& scene) : scene_(&scene) { Name = "Objects"; }

protected:
    TGLScene* OwnScene() const override { return scene_; }

private:
    TGLScene* scene_;
};

TGLScene::TGLScene() : root_(std::make_unique<Root>(*this)) {}

TGLScene::~TGLScene() {
    graveyard_.clear();
    root_.reset();
}

void TGLScene::Progress(double deltaTime, double newTime) {
    // What pictures drawn before the next step blend from.
    if (progressDepth_ == 0) root_->KeepStepFrames();
    ++progressDepth_;
    root_->DoProgress(TProgressTimes{deltaTime, newTime});
    --progressDepth_;
    if (progressDepth_ == 0) EmptyGraveyard();
}

void TGLScene::Bury(std::unique_ptr<TGLBaseSceneObject> object) { graveyard_.push_back(std::move(object)); }

void TGLScene::EmptyGraveyard() {
    // Destructors of buried objects must not bury more into the list being
    // cleared; swap it out first. Swapping keeps both lists' room, so
    // freeing an object costs no allocation once the lists have grown.
    while (!graveyard_.empty()) {
        dying_.swap(graveyard_);
        dying_.clear();
    }
}

}  // namespace scene
