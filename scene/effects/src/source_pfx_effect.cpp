/*
 * Emits particles from a moving owner into a manager at a steady rate. DoProgress turns elapsed
 * time into a number of emissions and spreads them along the owner's path, while Burst makes a
 * batch on the spot; both go through Emit, which draws the random spread and creates the particle.
 * SetManager keeps the manager's list of sources in step with this object. The leftover time and
 * the previous owner matrix carry over from one step to the next.
 */
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "scene/effects/particle_fx.h"

namespace scene::effects {

TAffineVector DispersionVector(TGLSourcePFXDispersionMode mode, TEffectsRandom& random) {
    switch (mode) {
        // One draw per axis fills a cube, so diagonals reach farther than in the isotropic mode.
        // The braces fix the order of the draws as x, y, z.
        case sdmFast: return {random.NextSigned(), random.NextSigned(), random.NextSigned()};
        case sdmIsotropic: {
            // Rejection keeps the ball uniform; the bound keeps it finite.
            for (int tries = 0; tries < 32; ++tries) {
                const TAffineVector v{random.NextSigned(), random.NextSigned(), random.NextSigned()};
                if (glm::dot(v, v) <= 1.0f) return v;
            }
            return TAffineVector(0.0f);
        }
        case sdmGaussian: {
            TAffineVector v;
            for (int i = 0; i < 3; ++i) {
                // Box-Muller, deviation 1/2, cut to [-1, 1].
                const float u1 = std::max(random.Next(), 1e-7f), u2 = random.Next();
                const float g = std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2) * 0.5f;
                v[i] = std::clamp(g, -1.0f, 1.0f);
            }
            return v;
        }
    }
    return TAffineVector(0.0f);
}

TGLSourcePFXEffect::TGLSourcePFXEffect(TGLBaseSceneObject& owner) : TGLObjectEffect(owner) {}

// Leaving the manager's list here keeps it from holding a pointer to a destroyed source.
TGLSourcePFXEffect::~TGLSourcePFXEffect() { SetManager(nullptr); }

void TGLSourcePFXEffect::SetManager(TGLParticleFXManager* manager) {
    // Removing the old entry first means that setting the same manager again does not list this
    // source twice.
    if (manager_) std::erase(manager_->sources_, this);
    manager_ = manager;
    if (manager_) manager_->sources_.push_back(this);
    timeRemainder_ = 0.0;
    havePrevious_ = false;
}

// The manager link and the timing state are not copied, so this source stays with its own manager.
void TGLSourcePFXEffect::AssignSettings(const TGLSourcePFXEffect& source) {
    EffectScale = source.EffectScale;
    InitialVelocity = source.InitialVelocity;
    InitialPosition = source.InitialPosition;
    PositionDispersionRange = source.PositionDispersionRange;
    VelocityDispersion = source.VelocityDispersion;
    PositionDispersion = source.PositionDispersion;
    ParticleInterval = source.ParticleInterval;
    VelocityMode = source.VelocityMode;
    DispersionMode = source.DispersionMode;
    PositionMode = source.PositionMode;
    RotationDispersion = source.RotationDispersion;
    Enabled = source.Enabled;
    DisabledIfOwnerInvisible = source.DisabledIfOwnerInvisible;
}

bool TGLSourcePFXEffect::OwnerShown() const {
    for (const TGLBaseSceneObject* object = &OwnerBaseSceneObject(); object; object = object->Parent())
        if (!object->Visible) return false;
    return true;
}

// Needs a manager; both callers check for one first.
void TGLSourcePFXEffect::Emit(const TMatrix& ownerMatrix) {
    TEffectsRandom& random = manager_->Random();
    const TAffineVector origin(ownerMatrix[3]);
    // The axes keep the owner's scale as well as its rotation, so relative offsets and velocities
    // grow with the owner.
    const glm::mat3 axes(ownerMatrix);
    TAffineVector position = PositionMode == spmRelative ? origin + axes * (InitialPosition * EffectScale)
                                                         : origin + InitialPosition * EffectScale;
    if (PositionDispersion != 0.0f)
        position +=
            DispersionVector(DispersionMode, random) * PositionDispersionRange * (PositionDispersion * EffectScale);
    TAffineVector velocity = VelocityMode == svmRelative ? axes * InitialVelocity : InitialVelocity;
    velocity *= EffectScale;
    // The spread is added after the axes are applied, so it is not turned with the owner even in
    // relative mode.
    if (VelocityDispersion != 0.0f)
        velocity += DispersionVector(DispersionMode, random) * (VelocityDispersion * EffectScale);
    const float rotation = RotationDispersion != 0.0f ? random.NextSigned() * RotationDispersion : 0.0f;
    manager_->CreateParticle(position, velocity, rotation, EffectScale);
}

void TGLSourcePFXEffect::Burst(int count) {
    if (!manager_) return;
    const TMatrix matrix = OwnerBaseSceneObject().AbsoluteMatrix();
    // A count of zero or less emits nothing, and a large one is cut to the per-step limit.
    for (int i = 0; i < std::min(count, kMaxEmissionsPerStep); ++i) Emit(matrix);
}

void TGLSourcePFXEffect::DoProgress(const TProgressTimes& times) {
    const TMatrix current = OwnerBaseSceneObject().AbsoluteMatrix();
    const bool running = manager_ && Enabled && ParticleInterval > 0.0 && std::isfinite(ParticleInterval) &&
                         std::isfinite(times.deltaTime) && times.deltaTime > 0.0 &&
                         !(DisabledIfOwnerInvisible && !OwnerShown());
    if (!running) {
        // Time while off is not owed: no burst when switched back on.
        timeRemainder_ = 0.0;
        // The matrix is tracked even while off, so emission resumes from where the owner is then,
        // not in a streak from where it stopped.
        previousMatrix_ = current;
        havePrevious_ = true;
        return;
    }
    const TMatrix previous = havePrevious_ ? previousMatrix_ : current;
    timeRemainder_ += times.deltaTime;
    // With an interval of 0.01 and steps of 1/60 s, the first step emits 1 and keeps about 0.0067;
    // the next reaches 0.0233, emits 2 and keeps 0.0033.
    const double due = std::floor(timeRemainder_ / ParticleInterval);
    const int count = static_cast<int>(std::min<double>(due, kMaxEmissionsPerStep));
    // Subtracts what was due, not what was emitted, so emissions over the limit are dropped and do
    // not pile up.
    timeRemainder_ -= due * ParticleInterval;
    for (int i = 0; i < count; ++i) {
        // The k-th emission of the step sits where the owner was at its time.
        const double lateness = timeRemainder_ + (count - 1 - i) * ParticleInterval;
        // For a step of 0.03, an interval of 0.01 and nothing left over, the lateness runs 0.02,
        // 0.01, 0 and t runs 1/3, 2/3, 1.
        const float t = static_cast<float>(std::clamp(1.0 - lateness / times.deltaTime, 0.0, 1.0));
        TMatrix at = current;
        // Only the position is interpolated; rotation and scale are those at the end of the step.
        at[3] = previous[3] + (current[3] - previous[3]) * t;
        Emit(at);
    }
    previousMatrix_ = current;
    havePrevious_ = true;
}

}  // namespace scene::effects
