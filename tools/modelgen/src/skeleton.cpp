/*
 * Turns key poses into animation frames and poses into joint frames. SampleAnimation finds the two
 * keys around each frame and mixes them with BlendPoses, while EvaluateJoints chains a pose's
 * local transforms from parent to child.
 */
#include "skeleton.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace modelgen {
namespace {

// From 350 to 10 the raw difference of -340 becomes 20, so the midpoint is 360 and not 180. Full
// turns cancel out: keys at 0 and 360 give no motion, so a spin needs keys in between.
float BlendAngle(float a, float b, float t) {
    float delta = std::fmod(b - a, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return a + delta * t;
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

}  // namespace

PoseDef BlendPoses(const PoseDef& a, const PoseDef& b, float t) {
    PoseDef result;
    auto joints = a.joints;
    // Collects the joints named in either pose; only the names matter here, as the values are
    // looked up again below.
    for (const auto& [name, value] : b.joints) joints.try_emplace(name);
    for (const auto& [name, unused] : joints) {
        const auto ia = a.joints.find(name), ib = b.joints.find(name);
        // A joint that one pose leaves out blends with a default JointPose.
        const JointPose ja = ia != a.joints.end() ? ia->second : JointPose{};
        const JointPose jb = ib != b.joints.end() ? ib->second : JointPose{};
        JointPose blended;
        blended.rotate = {BlendAngle(ja.rotate.x, jb.rotate.x, t), BlendAngle(ja.rotate.y, jb.rotate.y, t),
                          BlendAngle(ja.rotate.z, jb.rotate.z, t)};
        blended.move = Lerp(ja.move, jb.move, t);
        result.joints[name] = blended;
    }
    return result;
}

std::vector<FrameSample> SampleAnimation(const Description& d, const AnimDef& anim) {
    std::vector<FrameSample> frames;
    const int keyCount = static_cast<int>(anim.keys.size());
    for (int i = 0; i < anim.frames; ++i) {
        float position = 0;
        // A loop has as many spans as keys: with 2 keys and 8 frames, frame 6 is at 1.5, halfway
        // back to key 0. A single run has one span fewer, so its last frame lands on the last key.
        if (anim.loop)
            position = static_cast<float>(i) * keyCount / anim.frames;
        else if (anim.frames > 1)
            position = static_cast<float>(i) * (keyCount - 1) / (anim.frames - 1);
        int key = static_cast<int>(std::floor(position));
        float t = position - key;
        if (!anim.loop && key >= keyCount - 1) {
            key = keyCount - 1;
            t = 0;
        }
        // The animation needs at least one key, and each key must name an existing pose.
        const PoseDef& from = *d.pose(anim.keys[key]);
        const PoseDef& to = *d.pose(anim.keys[(key + 1) % keyCount]);
        // Eases in and out of each key: t = 0.25 becomes about 0.15, while 0.5 stays.
        if (!anim.linear) t = 0.5f - 0.5f * std::cos(t * std::numbers::pi_v<float>);
        FrameSample sample;
        char number[8];
        std::snprintf(number, sizeof number, "%02d", (i + 1) % 100);
        // Thirteen characters plus two digits keep within the 15 allowed; frame 100 is numbered
        // 00.
        sample.name = anim.name.substr(0, 13) + number;
        sample.animation = anim.name;
        sample.pose = BlendPoses(from, to, t);
        frames.push_back(sample);
    }
    return frames;
}

int JointIndex(const Description& d, const std::string& name) {
    for (std::size_t i = 0; i < d.joints.size(); ++i)
        if (d.joints[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<Affine> EvaluateJoints(const Description& d, const PoseDef& pose) {
    std::vector<Affine> world(d.joints.size());
    for (std::size_t i = 0; i < d.joints.size(); ++i) {
        const JointDef& joint = d.joints[i];
        JointPose local;
        if (const auto it = pose.joints.find(joint.name); it != pose.joints.end()) local = it->second;
        Affine transform = EulerRotation(local.rotate);
        // The move adds to the joint's offset in its parent's frame, so it turns with the parent
        // but not with the joint's own rotation.
        transform.t = joint.offset + local.move;
        // Parents are defined first, so their world frames are ready.
        world[i] = joint.parent.empty() ? transform : Compose(world[JointIndex(d, joint.parent)], transform);
    }
    return world;
}

}  // namespace modelgen
