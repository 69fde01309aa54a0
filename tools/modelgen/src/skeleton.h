#pragma once
// Joint poses: blending key poses into frames and evaluating joint frames.
#include <string>
#include <vector>

#include "affine.h"
#include "description.h"

namespace modelgen {

// One sampled frame of an animation.
struct FrameSample {
    std::string name;       // frame name stored in the MD3 (at most 15 characters)
    std::string animation;  // animation it belongs to; empty for the rest frame
    PoseDef pose;
};

// Blends two poses joint by joint; angles take the shorter way round.
PoseDef BlendPoses(const PoseDef& a, const PoseDef& b, float t);

// The frames of one animation, keys spread evenly (a loop returns to its first key).
std::vector<FrameSample> SampleAnimation(const Description& d, const AnimDef& anim);

// World frame of every joint (same order as d.joints) for a pose.
std::vector<Affine> EvaluateJoints(const Description& d, const PoseDef& pose);

int JointIndex(const Description& d, const std::string& name);

}  // namespace modelgen
