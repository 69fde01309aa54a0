#include "scene/physics/dce_manager.h"

#include <algorithm>
#include <cmath>

#include "collision_scene.h"
#include "scene/physics/dce_dynamic.h"
#include "scene/physics/dce_static.h"

namespace scene::physics {

bool layersMeet(TDCECollisionSelect rule, int layerA, int layerB) {
    switch (rule) {
        case ccsDCEStandard: return layerA == 0 || layerB == 0 || layerA == layerB;
    }
    return false;
}

TGLDCEManager::TGLDCEManager() : scratch_(std::make_unique<detail::CollisionScene>()) {
    // Room for what a move usually reaches, so that play does not grow it
    // step by step (it still grows, once, where a move reaches more).
    scratch_->obstacles.reserve(64);
    scratch_->triangles.reserve(1024);
    scratch_->ellipsoids.reserve(64);
    scratch_->indices.reserve(1024);
}

TGLDCEManager::~TGLDCEManager() {
    for (TGLDCEStatic* body : statics_) body->manager_ = nullptr;
    for (TGLDCEDynamic* body : dynamics_) {
        if (body != nullptr) body->manager_ = nullptr;
    }
}

void TGLDCEManager::addStatic(TGLDCEStatic& body) { statics_.push_back(&body); }

void TGLDCEManager::removeStatic(TGLDCEStatic& body) {
    statics_.erase(std::remove(statics_.begin(), statics_.end(), &body), statics_.end());
}

void TGLDCEManager::addDynamic(TGLDCEDynamic& body) { dynamics_.push_back(&body); }

void TGLDCEManager::removeDynamic(TGLDCEDynamic& body) {
    if (stepDepth_ > 0) {  // Step() walks the list by index: leave a hole, close it afterwards
        std::replace(dynamics_.begin(), dynamics_.end(), &body, static_cast<TGLDCEDynamic*>(nullptr));
        return;
    }
    dynamics_.erase(std::remove(dynamics_.begin(), dynamics_.end(), &body), dynamics_.end());
}

void TGLDCEManager::Step(double deltaTime) {
    if (!std::isfinite(deltaTime) || deltaTime <= 0.0 || stepDepth_ > 0) return;
    ++stepDepth_;
    int budget = std::max(0, MaxContactsPerStep);
    const int allowed = budget;
    // Bodies that join during the step move from the next step on.
    const std::size_t count = dynamics_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (dynamics_[i] != nullptr) dynamics_[i]->Move(deltaTime, budget);
    }
    contactsLastStep_ = allowed - budget;
    --stepDepth_;
    dynamics_.erase(std::remove(dynamics_.begin(), dynamics_.end(), nullptr), dynamics_.end());
}

}  // namespace scene::physics
