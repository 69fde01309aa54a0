/*
 * Implements sprites, their frame animation, the default sky dome and the camera. An animated
 * sprite gathers the elapsed time in DoOwnProgress and spends it in whole frame intervals through
 * StepOnce, which also fires the events. The camera builds its view and projection matrices from
 * its drawn position and focal length, and ViewContext gathers these with the matching frustum for
 * a renderer.
 */
#include "scene/core/objects.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace scene {

void TGLSprite::Assign(const TGLSprite& source) {
    AssignBaseProperties(source);
    Material.Assign(source.Material);
    Width = source.Width;
    Height = source.Height;
    Rotation = source.Rotation;
    AlphaChannel = source.AlphaChannel;
    MirrorU = source.MirrorU;
    MirrorV = source.MirrorV;
    NoZWrite = source.NoZWrite;
}

void TGLAnimatedSprite::SetFrameRate(int framesPerSecond) {
    frameRate_ = framesPerSecond;
    // Whole milliseconds: 30 frames a second give 33. Zero or a negative rate gives 0, which
    // DoOwnProgress takes as standing still.
    interval_ = framesPerSecond > 0 ? 1000 / framesPerSecond : 0;
}

const TSpriteAnimation* TGLAnimatedSprite::CurrentAnimation() const {
    if (animationIndex_ < 0 || animationIndex_ >= static_cast<int>(Animations.size())) return nullptr;
    return &Animations[static_cast<std::size_t>(animationIndex_)];
}

void TGLAnimatedSprite::SetAnimationIndex(int index) {
    animationIndex_ = index;
    elapsedMs_ = 0.0;
    // An index without an animation leaves the current frame as it was.
    if (const TSpriteAnimation* animation = CurrentAnimation()) currentFrame_ = animation->StartFrame;
}

void TGLAnimatedSprite::StepOnce() {
    const TSpriteAnimation* animation = CurrentAnimation();
    if (!animation) return;
    if (AnimationMode == samPlayOnce && currentFrame_ == animation->EndFrame && OnEndFrameReached) {
        // Called through a copy, because the handler may replace or clear the event that is
        // running it.
        const TGLAnimatedSpriteEvent handler = OnEndFrameReached;
        handler(*this);
    }
    if (AnimationMode == samNone) return;
    animation = CurrentAnimation();  // the handler may have changed the list
    if (!animation) return;
    switch (AnimationMode) {
        case samPlayOnce:
            if (currentFrame_ < animation->EndFrame) ++currentFrame_;
            break;
        case samLoopBackward:
            // Stepping back from the start frame wraps to the end: with frames 3 to 6 the order is
            // 6, 5, 4, 3, 6.
            currentFrame_ = currentFrame_ <= animation->StartFrame ? animation->EndFrame : currentFrame_ - 1;
            break;
        default:
            if (currentFrame_ >= animation->EndFrame) {
                if (OnEndFrameReached) {
                    const TGLAnimatedSpriteEvent handler = OnEndFrameReached;
                    handler(*this);
                }
                currentFrame_ = animation->StartFrame;
            } else {
                ++currentFrame_;
            }
            break;
    }
    if (AnimationMode != samNone && OnFrameChanged) {
        const TGLAnimatedSpriteEvent handler = OnFrameChanged;
        handler(*this);
    }
}

void TGLAnimatedSprite::DoOwnProgress(const TProgressTimes& times) {
    if (AnimationMode == samNone || interval_ <= 0) return;
    elapsedMs_ += times.deltaTime * 1000.0;
    // Long pauses do not replay hundreds of frames at once.
    int budget = 1000;
    // At an interval of 33 ms a delta of 0.1 s takes three steps and keeps 1 ms. The small
    // tolerance lets a sum that rounding left just short still count. Mode and IsFreed are tested
    // each time because a handler can stop or free the sprite.
    while (elapsedMs_ >= interval_ - 1e-6 && budget-- > 0 && AnimationMode != samNone && !IsFreed()) {
        elapsedMs_ = std::max(0.0, elapsedMs_ - interval_);
        StepOnce();
    }
    // With the budget spent, the remaining time is dropped so that it does not carry over into the
    // next call.
    if (budget <= 0) elapsedMs_ = 0.0;
}

TGLSkyDome::TGLSkyDome() {
    Bands.push_back({0.0f, 15.0f, {0.75f, 0.75f, 0.85f, 1.0f}, {0.3f, 0.5f, 0.85f, 1.0f}, 12, 1});
    // Starts at the angle and colour where the first band ends, so the two meet without a visible
    // edge.
    Bands.push_back({15.0f, 90.0f, {0.3f, 0.5f, 0.85f, 1.0f}, {0.1f, 0.2f, 0.6f, 1.0f}, 12, 4});
}

float TGLCamera::HorizontalFieldOfView(int viewWidth) const {
    const float focal = std::max(FocalLength, 1e-3f);
    // A view 800 wide at focal length 50 gives 800 / 800 = 1, hence 2 · atan(1) = 90 degrees.
    return glm::degrees(2.0f * std::atan(static_cast<float>(std::max(viewWidth, 1)) / (16.0f * focal)));
}

float TGLCamera::NearPlane() const { return std::max(0.01f, 0.1f * NearPlaneBias); }

TMatrix TGLCamera::ViewMatrix(float blend) const {
    const TMatrix absolute = DrawnAbsoluteMatrix(blend);
    const glm::vec3 eye(absolute[3]);
    glm::vec3 forward = glm::normalize(glm::vec3(absolute[2]));
    if (TGLBaseSceneObject* target = TargetObject.get()) {
        const glm::vec3 toTarget = glm::vec3(target->DrawnAbsoluteMatrix(blend)[3]) - eye;
        // A target at the eye itself gives no direction, and normalising it would yield NaN, so
        // the camera keeps its own.
        if (glm::length(toTarget) > 1e-6f) forward = glm::normalize(toTarget);
    }
    glm::vec3 up = glm::normalize(glm::vec3(absolute[1]));
    // lookAt needs an up vector that is not parallel to the view direction. The Y axis replaces
    // it, or the X axis when the camera looks mostly along Y.
    if (std::fabs(glm::dot(up, forward)) > 0.999f)
        up = std::fabs(forward.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::lookAt(eye, eye + forward, up);
}

TMatrix TGLCamera::ProjectionMatrix(int viewWidth, int viewHeight) const {
    const float width = static_cast<float>(std::max(viewWidth, 1));
    const float height = static_cast<float>(std::max(viewHeight, 1));
    const float tanHalfX = width / (16.0f * std::max(FocalLength, 1e-3f));
    // Scaling by the aspect keeps the horizontal angle tied to the width: 800 by 600 at focal
    // length 50 gives 1 and 0.75.
    const float tanHalfY = tanHalfX * height / width;
    const float fovY = 2.0f * std::atan(tanHalfY);
    const float nearPlane = NearPlane();
    if (CameraStyle == csInfinitePerspective) return glm::infinitePerspective(fovY, width / height, nearPlane);
    // The far plane is kept at twice the near distance or more, so the depth range cannot
    // collapse.
    return glm::perspective(fovY, width / height, nearPlane, std::max(DepthOfView, nearPlane * 2.0f));
}

TFrustum TGLCamera::Frustum(int viewWidth, int viewHeight, float blend) const {
    TFrustum frustum = TFrustum::FromMatrix(ProjectionMatrix(viewWidth, viewHeight) * ViewMatrix(blend));
    if (CameraStyle == csInfinitePerspective) frustum.planes[5] = TVector(0.0f, 0.0f, 0.0f, 1.0f);
    return frustum;
}

TRenderContextInfo ViewContext(const TGLCamera* camera, int viewWidth, int viewHeight, float blend) {
    TRenderContextInfo rci;
    rci.viewWidth = viewWidth;
    rci.viewHeight = viewHeight;
    if (!camera) {
        // Without a camera the frustum is the cube from -1 to 1, and the remaining fields keep
        // their defaults.
        rci.frustum = TFrustum::FromMatrix(TMatrix(1.0f));
        return rci;
    }
    rci.viewMatrix = camera->ViewMatrix(blend);
    rci.projectionMatrix = camera->ProjectionMatrix(viewWidth, viewHeight);
    rci.cameraPosition = glm::vec3(camera->DrawnAbsoluteMatrix(blend)[3]);
    rci.frustum = camera->Frustum(viewWidth, viewHeight, blend);
    return rci;
}

}  // namespace scene
