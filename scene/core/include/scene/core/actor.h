#pragma once
// The animated mesh: frames as morph targets, named animations, modes,
// frame interval, switching with or without smoothing, and the
// end-of-animation event.
#include <functional>
#include <string>
#include <vector>

#include "scene/core/mesh.h"

namespace scene {

enum TActorAnimationMode { aamNone, aamPlayOnce, aamLoop, aamBounceForward, aamBounceBackward, aamLoopBackward };

struct TActorAnimation {
    std::string Name;
    int StartFrame = 0;
    int EndFrame = 0;  // inclusive
};

class TGLActor;
using TGLActorEvent = std::function<void(TGLActor& sender)>;

// A pose to draw: frame blended towards next by delta (0 to 1).
struct TActorPose {
    int frame = 0;
    int next = 0;
    float delta = 0.0f;
};

class TGLActor : public TGLBaseMesh {
public:
    std::vector<TActorAnimation> Animations;
    TActorAnimationMode AnimationMode = aamNone;
    int Interval = 100;  // milliseconds per frame
    TGLActorEvent OnEndFrameReached;

    // Loading a mesh sets the range to all its frames and the frame to 0.
    void LoadFromFile(const std::string& fileName) override;
    // Adds the animations of an animation.cfg whose names carry prefix + "_"
    // (the "LEGS" ones moved back by the legs shift). Throws Cannot open
    // file NAME when the file is missing.
    void LoadAnimations(const std::string& configFile, const std::string& prefix);
    // Maps each mesh to the picture its .skin line names, as a material of
    // MaterialLibrary. A missing skin file or picture leaves that mesh as it is.
    void LoadSkin(const std::string& skinFile);

    int FrameCount() const;
    int StartFrame() const { return startFrame_; }
    int EndFrame() const { return endFrame_; }
    int CurrentFrame() const { return currentFrame_; }
    void SetCurrentFrame(int frame);
    // 0 at the current frame, towards 1 at the next.
    float CurrentFrameDelta() const { return static_cast<float>(frameDelta_); }
    // The frame that follows the current one in this mode (the new
    // animation's first frame while a smoothed switch is under way).
    int NextFrameIndex() const;
    // The pose a picture between two steps shows (see DrawnLocalMatrix):
    // blend 1 is the pose now, blend 0 the pose before the last step; a
    // pose that moved on by one frame in between carries on through it, a
    // switch of animation shows the pose now.
    TActorPose DrawnPose(float blend) const;

    // Switches to a named animation (any case); an unknown name changes
    // nothing. With smoothing the pose blends from the current frame into the
    // new animation's first frame over one interval.
    void SwitchToAnimation(const std::string& name, bool smooth = false);
    void SwitchToAnimation(int index, bool smooth = false);
    // Name of the animation being played, "" when none.
    std::string CurrentAnimation() const;

protected:
    void DoOwnProgress(const TProgressTimes& times) override;
    void KeepOwnStepState() override;

private:
    void StepFrame();
    int PassEndFrame() const;

    int startFrame_ = 0;
    int endFrame_ = 0;
    int currentFrame_ = 0;
    double frameDelta_ = 0.0;
    int currentAnimation_ = -1;
    bool blending_ = false;  // a smoothed switch towards blendTarget_
    int blendTarget_ = 0;
    TActorPose keptPose_;
    bool poseKept_ = false;
};

// An MD3 file's tags for every frame.
class TMD3TagList {
public:
    // Throws File not found: "NAME" when missing, FormatError when damaged.
    void LoadFromFile(const std::string& fileName);
    // Rows 0..2 the tag's axes (forward, left, up), row 3 its origin. Names
    // are trimmed and compared without regard to case; a missing tag or an
    // empty table gives the identity; frames beyond the table use the
    // nearest frame.
    TMatrix GetTransform(const std::string& tagName, int frame) const;
    int FrameCount() const;
    int TagCount() const;

private:
    struct Table;
    std::shared_ptr<const Table> table_;
};

}  // namespace scene
