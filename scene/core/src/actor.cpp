/*
 * Plays frame animations on a mesh whose parts hold one morph target per frame, dresses the parts
 * from skin files and looks up tag transforms by frame. DoOwnProgress turns elapsed time into
 * whole steps, StepFrame takes each through NextFrameIndex, and the fraction left over stays in
 * frameDelta_. KeepOwnStepState has to run before the progress step, so that DrawnPose can draw
 * between the kept pose and the current one. SwitchToAnimation sets the frame range they work in.
 */
#include "scene/core/actor.h"

#include <algorithm>

#include "common/text_case.h"
#include "scene/core/paths.h"
#include "scene/formats/animation_config.h"
#include "scene/formats/format_error.h"
#include "scene/formats/md3.h"
#include "scene/formats/skin.h"

namespace scene {

// The part with the most frames decides; 0 without parts.
int TGLActor::FrameCount() const {
    int frames = 0;
    for (const auto& mesh : MeshObjects) frames = std::max(frames, static_cast<int>(mesh->MorphTargets.size()));
    return frames;
}

void TGLActor::LoadFromFile(const std::string& fileName) {
    TGLBaseMesh::LoadFromFile(fileName);
    startFrame_ = 0;
    endFrame_ = std::max(0, FrameCount() - 1);
    currentFrame_ = 0;
    frameDelta_ = 0.0;
    blending_ = false;
    currentAnimation_ = -1;
}

// Adds to the list without clearing it. If a name occurs twice, switching by name finds the
// earlier one.
void TGLActor::LoadAnimations(const std::string& configFile, const std::string& prefix) {
    const formats::AnimationConfig config = formats::LoadAnimationConfig(NativePath(configFile));
    for (const formats::AnimationRange& range : config.rangesWithPrefix(prefix))
        Animations.push_back({range.name, range.startFrame, range.endFrame});
}

// Without a library or a readable skin nothing changes, and parts the skin does not name keep
// their material.
void TGLActor::LoadSkin(const std::string& skinFile) {
    formats::SkinFile skin;
    std::string missing;
    if (!MaterialLibrary || !formats::TryLoadSkin(NativePath(skinFile), skin, missing)) return;
    for (const auto& mesh : MeshObjects) {
        const std::string* picture = skin.pictureFor(mesh->Name);
        if (!picture) continue;
        const std::string materialName = NativePath(*picture);
        // The path serves as the material's name, so a picture shared by several parts is added
        // only once.
        if (!MaterialLibrary->LibMaterialByName(materialName)) {
            try {
                MaterialLibrary->AddTextureMaterial(materialName, materialName);
            } catch (const formats::FormatError&) {
                continue;  // a missing or broken skin picture leaves the part untextured
            }
        }
        for (auto& group : mesh->FaceGroups) group->MaterialName = materialName;
    }
}

void TGLActor::SetCurrentFrame(int frame) {
    currentFrame_ = frame;
    frameDelta_ = 0.0;
    blending_ = false;
}

// The frame being moved towards, found without changing anything; a smooth switch overrides the
// mode until its step is done.
int TGLActor::NextFrameIndex() const {
    if (blending_) return blendTarget_;
    switch (AnimationMode) {
        case aamPlayOnce:
            if (currentFrame_ < startFrame_) return startFrame_;
            // Holds at the end frame once it is reached.
            return std::min(currentFrame_ + 1, endFrame_);
        case aamLoop:
        case aamBounceForward:
        case aamBounceBackward:
            // In a range of 10 to 14, frame 14 is followed by 10, and so is a frame left over from
            // outside the range.
            if (currentFrame_ < startFrame_ || currentFrame_ >= endFrame_) return startFrame_;
            return currentFrame_ + 1;
        case aamLoopBackward:
            if (currentFrame_ > endFrame_ || currentFrame_ <= startFrame_) return endFrame_;
            return currentFrame_ - 1;
        case aamNone:
        default: return currentFrame_;
    }
}

void TGLActor::KeepOwnStepState() {
    keptPose_ = {currentFrame_, NextFrameIndex(), static_cast<float>(frameDelta_)};
    poseKept_ = true;
}

// Blend 0 gives the kept pose and 1 the current one, for drawing between two progress steps.
TActorPose TGLActor::DrawnPose(float blend) const {
    const TActorPose now{currentFrame_, NextFrameIndex(), static_cast<float>(frameDelta_)};
    // Written as a negation so that NaN also gives the current pose.
    if (!(blend < 1.0f) || !poseKept_) return now;
    const float t = std::max(blend, 0.0f);
    const TActorPose& kept = keptPose_;
    if (kept.frame == now.frame && kept.next == now.next && kept.delta <= now.delta)
        return {now.frame, now.next, kept.delta + (now.delta - kept.delta) * t};
    if (kept.next == now.frame && kept.frame != now.frame) {
        // One frame on: from kept.delta of the old frame to now.delta of the new.
        const float at = kept.delta + (1.0f + now.delta - kept.delta) * t;
        // With kept.delta 0.8 and now.delta 0.2 the way is 0.4 long: t = 0.25 gives 0.9 in the old
        // frame, t = 0.75 gives 1.1, which is 0.1 in the new one.
        if (at < 1.0f) return {kept.frame, kept.next, at};
        return {now.frame, now.next, at - 1.0f};
    }
    // After a jump or several frames at once there is no single path between the poses, so the
    // current one is drawn.
    return now;
}

int TGLActor::PassEndFrame() const { return AnimationMode == aamLoopBackward ? startFrame_ : endFrame_; }

void TGLActor::StepFrame() {
    const int previous = currentFrame_;
    // Must come before blending_ is cleared, since a smooth switch gets its target frame from that
    // flag.
    currentFrame_ = NextFrameIndex();
    blending_ = false;
    const bool arrived = currentFrame_ == PassEndFrame();
    // Play-once reports its end once; loops report every pass.
    const bool report = arrived && (AnimationMode != aamPlayOnce || previous != currentFrame_);
    if (report && OnEndFrameReached) {
        // Called through a copy, so the handler may replace or clear OnEndFrameReached while it
        // runs.
        const TGLActorEvent handler = OnEndFrameReached;
        handler(*this);
    }
}

void TGLActor::DoOwnProgress(const TProgressTimes& times) {
    if (AnimationMode == aamNone || Interval <= 0) return;
    // The tolerance keeps steps that add up to whole intervals (10 x 0.01 s
    // at 100 ms) from landing a hair short of the next frame.
    constexpr double kTolerance = 1e-6;
    // Interval is milliseconds per frame: 0.25 s at 100 ms adds 2.5, which makes two steps and
    // leaves 0.5.
    double delta = frameDelta_ + times.deltaTime * 1000.0 / Interval;
    int budget = 10000;  // a very long pause does not replay thousands of frames
    // Checked again on each turn because the end-frame handler may free the actor; it may also
    // stop the animation, which the test inside catches.
    while (delta >= 1.0 - kTolerance && budget-- > 0 && !IsFreed()) {
        // The tolerance lets a step begin just below 1, so the remainder could otherwise turn
        // slightly negative.
        delta = std::max(0.0, delta - 1.0);
        StepFrame();
        if (AnimationMode == aamNone) {
            delta = 0.0;
            break;
        }
    }
    // Once the budget is used up, the time still owed is dropped instead of being carried into the
    // next call.
    frameDelta_ = budget > 0 ? delta : 0.0;
}

// A smooth switch keeps the present frame and moves from it to the new range's first frame over
// one interval; otherwise the actor jumps there. An index outside the list changes nothing.
void TGLActor::SwitchToAnimation(int index, bool smooth) {
    if (index < 0 || index >= static_cast<int>(Animations.size())) return;
    const TActorAnimation& animation = Animations[static_cast<std::size_t>(index)];
    currentAnimation_ = index;
    startFrame_ = animation.StartFrame;
    // An end before the start shrinks the range to a single frame.
    endFrame_ = std::max(animation.StartFrame, animation.EndFrame);
    const int first = AnimationMode == aamLoopBackward ? endFrame_ : startFrame_;
    frameDelta_ = 0.0;
    if (smooth) {
        blending_ = true;
        blendTarget_ = first;
    } else {
        blending_ = false;
        currentFrame_ = first;
    }
}

void TGLActor::SwitchToAnimation(const std::string& name, bool smooth) {
    for (std::size_t i = 0; i < Animations.size(); ++i)
        if (common::EqualsIgnoreCase(Animations[i].Name, name)) {
            SwitchToAnimation(static_cast<int>(i), smooth);
            return;
        }
}

std::string TGLActor::CurrentAnimation() const {
    if (currentAnimation_ < 0 || currentAnimation_ >= static_cast<int>(Animations.size())) return "";
    return Animations[static_cast<std::size_t>(currentAnimation_)].Name;
}

struct TMD3TagList::Table {
    formats::Md3TagTable tags;
};

void TMD3TagList::LoadFromFile(const std::string& fileName) {
    auto table = std::make_shared<Table>();
    table->tags = formats::LoadMd3Tags(NativePath(fileName));
    // Replaced only after loading has succeeded, so the old table survives if the reader throws.
    table_ = std::move(table);
}

int TMD3TagList::FrameCount() const { return table_ ? table_->tags.frameCount : 0; }
int TMD3TagList::TagCount() const { return table_ ? table_->tags.tagCount : 0; }

// Gives the identity when there is no table or no such tag. Frames are clamped: with 30 frames, 35
// reads frame 29.
TMatrix TMD3TagList::GetTransform(const std::string& tagName, int frame) const {
    TMatrix result(1.0f);
    if (!table_ || table_->tags.frameCount <= 0) return result;
    frame = std::clamp(frame, 0, table_->tags.frameCount - 1);
    const formats::Md3Tag* tag = table_->tags.find(tagName, frame);
    if (!tag) return result;
    // The tag's axes become the matrix columns, with w = 0 for directions and w = 1 for the
    // origin.
    result[0] = glm::vec4(tag->axis[0], 0.0f);
    result[1] = glm::vec4(tag->axis[1], 0.0f);
    result[2] = glm::vec4(tag->axis[2], 0.0f);
    result[3] = glm::vec4(tag->origin, 1.0f);
    return result;
}

}  // namespace scene
