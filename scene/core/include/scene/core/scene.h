#pragma once
// The scene: a root object holding the top-level objects, and the place
// where freed objects wait until the current step is over.
#include <memory>
#include <vector>

#include "scene/core/scene_object.h"

namespace scene {

enum class TGLVisibilityCulling { vcNone, vcInherited, vcObjectBased, vcHierarchical };

class TGLScene {
public:
    TGLScene();
    ~TGLScene();
    TGLScene(const TGLScene&) = delete;
    TGLScene& operator=(const TGLScene&) = delete;

    // Parent of the top-level objects.
    TGLBaseSceneObject& Objects() { return *root_; }
    const TGLBaseSceneObject& Objects() const { return *root_; }

    TGLVisibilityCulling VisibilityCulling = TGLVisibilityCulling::vcNone;

    // Steps every object (see TGLBaseSceneObject::DoProgress), then destroys
    // what was freed during the step.
    void Progress(double deltaTime, double newTime);

    // Keeps a freed object alive until the end of the current step.
    void Bury(std::unique_ptr<TGLBaseSceneObject> object);
    // Destroys buried objects; safe whenever no handler is running.
    void EmptyGraveyard();
    bool InProgress() const { return progressDepth_ > 0; }

private:
    class Root;
    std::unique_ptr<TGLBaseSceneObject> root_;
    std::vector<std::unique_ptr<TGLBaseSceneObject>> graveyard_;
    // The objects being destroyed; both lists keep their room between steps.
    std::vector<std::unique_ptr<TGLBaseSceneObject>> dying_;
    int progressDepth_ = 0;
};

}  // namespace scene
