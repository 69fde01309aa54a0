// Particle simulation without any drawing: emission timing, life colours,
// friction, hidden owners and the dispersion shapes.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "scene/core/cadencer.h"
#include "scene/core/objects.h"
#include "scene/core/scene.h"
#include "scene/effects/particle_fx.h"

namespace scene::effects {
namespace {

// A manager that never needs a picture.
class PlainManager : public TGLParticleFXManager {
public:
    // The reference points at a member, so it stays valid only as long as the manager does.
    const formats::Image& SpriteImage() override { return image_; }

private:
    formats::Image image_;
};

// A scene with one source on a dummy cube feeding a long-lived manager.
struct Rig {
    // The scene is attached to the cadencer and the cadencer to the manager, so one Progress call
    // on the cadencer drives both the source and the particles.
    Rig() {
        cadencer.Scene = &scene;
        manager.SetCadencer(&cadencer);
        // A life of 100 seconds outlasts the short runs, so particle counts there measure emission
        // alone, with no deaths mixed in.
        manager.LifeColors.push_back({{0, 0, 0, 0}, {0, 0, 0, 0}, 100.0, 1.0f});
        owner = &scene.Objects().AddNewChild<TGLDummyCube>();
        source = &owner->GetOrCreateEffect<TGLSourcePFXEffect>();
        source->SetManager(&manager);
    }
    // Runs steps of dt seconds (the cadencer's very first step has no time).
    void Run(double dt, int steps) {
        cadencer.SetFixedStep(dt);
        for (int i = 0; i < steps; ++i) cadencer.Progress();
    }

    TGLScene scene;
    TGLCadencer cadencer;
    PlainManager manager;
    // Both pointers refer to objects held by the scene; they must not be used once the owner has
    // been freed and the graveyard emptied.
    TGLDummyCube* owner = nullptr;
    TGLSourcePFXEffect* source = nullptr;
};

class ParticleTest : public ::testing::Test {
protected:
    void Run(double dt, int steps) { rig_.Run(dt, steps); }

    // The rig must stay declared before the references and pointers below, because members are
    // initialised in declaration order and these read from it.
    Rig rig_;
    TGLScene& scene_ = rig_.scene;
    PlainManager& manager_ = rig_.manager;
    TGLDummyCube* owner_ = rig_.owner;
    TGLSourcePFXEffect* source_ = rig_.source;
};

TEST(ParticleEmissionTest, EmitsOneParticlePerIntervalWhateverTheStepLength) {
    struct Case {
        double interval, step;
        int steps;
        std::size_t expected;
    };
    // Dyadic times add up exactly; each run covers steps - 1 steps of time.
    const Case cases[] = {
        {0.125, 0.0625, 17, 8},
        {0.125, 0.25, 5, 8},  // two emissions per step
        {0.0625, 0.03125, 33, 16},
        {0.5, 0.125, 4, 0},  // not yet due
    };
    for (const Case& c : cases) {
        // A fresh rig for each case keeps particles, leftover emission time and the untimed first
        // step from carrying over.
        Rig rig;
        rig.source->ParticleInterval = c.interval;
        rig.Run(c.step, c.steps);
        EXPECT_EQ(rig.manager.Particles().size(), c.expected) << "interval " << c.interval << " step " << c.step;
    }
}

TEST_F(ParticleTest, HighAndLowQualityIntervalsGiveTheirRates) {
    source_->ParticleInterval = 0.01;
    Run(1.0 / 64.0, 65);  // one second
    // 0.01 has no exact binary form, so rounding may move one emission across the end of the
    // second; hence the tolerance of one.
    EXPECT_NEAR(static_cast<double>(manager_.Particles().size()), 100.0, 1.0);
    manager_.ClearParticles();
    source_->ParticleInterval = 0.03;
    // The untimed first step was used up by the earlier run, so 64 steps now make a full second: 1
    // / 0.03 is about 33.
    Run(1.0 / 64.0, 64);
    EXPECT_NEAR(static_cast<double>(manager_.Particles().size()), 33.0, 1.0);
}

TEST_F(ParticleTest, BadIntervalsAndStallsAreBounded) {
    // A zero or NaN interval must mean no emission at all, since no finite count can be derived
    // from it.
    source_->ParticleInterval = 0.0;
    Run(0.1, 10);
    EXPECT_TRUE(manager_.Particles().empty());
    source_->ParticleInterval = std::nan("");
    Run(0.1, 10);
    EXPECT_TRUE(manager_.Particles().empty());
    // A ten-minute stall does not flood the manager.
    manager_.LifeColors[0].LifeTime = 1e6;
    source_->ParticleInterval = 0.001;
    // Each step is due 600000 particles but may emit only kMaxEmissionsPerStep. Both steps carry
    // time here, hence the factor of two. The longer life set above keeps the first batch alive
    // through the second step of 600 seconds.
    Run(600.0, 2);
    EXPECT_EQ(manager_.Particles().size(), static_cast<std::size_t>(TGLSourcePFXEffect::kMaxEmissionsPerStep) * 2);
    // The cap on the manager holds too.
    manager_.MaxParticles = 50;
    manager_.ClearParticles();
    Run(1.0, 3);
    EXPECT_EQ(manager_.Particles().size(), 50u);
}

TEST_F(ParticleTest, ParticlesPassThroughTheLifeColoursAndDieAfterTheLast) {
    manager_.ColorInner = {0.984f, 0.882f, 0.733f, 1.0f};
    manager_.ColorOuter = {0, 0, 0, 0};
    manager_.LifeColors = {{{0, 0, 0, 0}, {0.812f, 0.753f, 0.58f, 1.0f}, 1.0, 5.0f}};
    // The look starts from ColorInner and ColorOuter at scale 1 and moves linearly to the entry's
    // values at its life time. Halfway, inner red is 0.984 / 2 = 0.492 and the scale is 1 + (5 -
    // 1) / 2 = 3.
    TParticleLook birth = manager_.LookAt(0.0);
    EXPECT_FLOAT_EQ(birth.inner.r, 0.984f);
    EXPECT_FLOAT_EQ(birth.outer.a, 0.0f);
    EXPECT_FLOAT_EQ(birth.sizeScale, 1.0f);
    TParticleLook half = manager_.LookAt(0.5);
    EXPECT_NEAR(half.inner.r, 0.492f, 1e-5);
    EXPECT_NEAR(half.outer.g, 0.3765f, 1e-5);
    EXPECT_NEAR(half.sizeScale, 3.0f, 1e-5);
    TParticleLook end = manager_.LookAt(1.0);
    EXPECT_NEAR(end.outer.b, 0.58f, 1e-6);
    EXPECT_NEAR(end.sizeScale, 5.0f, 1e-6);
    EXPECT_FALSE(manager_.LookAt(1.001).alive);

    // Two entries: the second span starts where the first ended.
    manager_.LifeColors = {{{1, 0, 0, 1}, {1, 0, 0, 1}, 1.0, 2.0f}, {{0, 0, 1, 1}, {0, 0, 1, 1}, 3.0, 4.0f}};
    // Age 2.0 is midway between the entries at 1.0 and 3.0, so red and blue mix equally and the
    // scale is (2 + 4) / 2 = 3.
    const TParticleLook mid = manager_.LookAt(2.0);
    EXPECT_NEAR(mid.inner.r, 0.5f, 1e-5);
    EXPECT_NEAR(mid.inner.b, 0.5f, 1e-5);
    EXPECT_NEAR(mid.sizeScale, 3.0f, 1e-5);

    // The manager removes particles older than the last life time.
    manager_.LifeColors = {{{0, 0, 0, 0}, {0, 0, 0, 0}, 1.0, 1.0f}};
    source_->Enabled = false;
    manager_.CreateParticle({0, 0, 0}, {0, 0, 0}, 0, 1);
    // The two calls bring the age to 0.75, inside the life of 1.0, and then to 1.25, past it.
    manager_.Progress(0.75);
    EXPECT_EQ(manager_.Particles().size(), 1u);
    manager_.Progress(0.5);
    EXPECT_TRUE(manager_.Particles().empty());
}

TEST_F(ParticleTest, FrictionSlowsParticlesExponentiallyWhateverTheSteps) {
    manager_.Friction = 10.0f;
    manager_.CreateParticle({0, 0, 0}, {10, 0, 0}, 0, 1);
    for (int i = 0; i < 10; ++i) manager_.Progress(0.01);
    const TGLParticle& slowed = manager_.Particles()[0];
    // Ten steps of 0.01 make 0.1 seconds, so the speed falls by exp(-10 * 0.1), from 10 to about
    // 3.68. The exact path length would be 1 - exp(-1), about 0.63; the bounds below leave room
    // for the error of stepwise integration.
    EXPECT_NEAR(slowed.Velocity.x, 10.0f * std::exp(-1.0f), 1e-3);
    // It moved less than an undamped particle (1 unit) but a fair part of it.
    EXPECT_GT(slowed.Position.x, 0.55f);
    EXPECT_LT(slowed.Position.x, 0.7f);

    manager_.ClearParticles();
    manager_.Friction = 0.0f;
    manager_.CreateParticle({0, 0, 0}, {10, 0, 0}, 0, 1);
    manager_.Progress(0.1);
    EXPECT_FLOAT_EQ(manager_.Particles()[0].Velocity.x, 10.0f);
    EXPECT_FLOAT_EQ(manager_.Particles()[0].Position.x, 1.0f);
}

TEST_F(ParticleTest, NonFiniteValuesNeverEnterTheSimulation) {
    // CreateParticle reports a refusal by returning false, for a bad position as well as a bad
    // velocity.
    EXPECT_FALSE(manager_.CreateParticle({std::nanf(""), 0, 0}, {0, 0, 0}, 0, 1));
    EXPECT_FALSE(manager_.CreateParticle({0, 0, 0}, {INFINITY, 0, 0}, 0, 1));
    // Here the bad value reaches the manager through the source, which places its particles from
    // the owner's position.
    owner_->Position = {std::nanf(""), 0, 0};
    source_->ParticleInterval = 0.05;
    Run(0.1, 5);
    EXPECT_TRUE(manager_.Particles().empty());
    owner_->Position = {0, 0, 0};
    // This particle is finite when created, so the infinite acceleration has to be caught during
    // Progress, which must drop the particle.
    manager_.CreateParticle({0, 0, 0}, {1, 0, 0}, 0, 1);
    manager_.Acceleration = {INFINITY, 0, 0};
    manager_.Progress(0.1);
    EXPECT_TRUE(manager_.Particles().empty());
}

TEST_F(ParticleTest, SourceStaysOffWhileItsOwnerIsHiddenWhenAskedTo) {
    source_->ParticleInterval = 0.125;
    source_->DisabledIfOwnerInvisible = true;
    owner_->Visible = false;
    // Nine steps hold eight timed intervals, so a source that ignored the hidden owner would have
    // emitted.
    Run(0.125, 9);
    EXPECT_TRUE(manager_.Particles().empty());
    // A hidden parent hides the owner too.
    owner_->Visible = true;
    auto& parent = scene_.Objects().AddNewChild<TGLDummyCube>();
    // The child itself stays visible, so the source can only stay off by looking at the owner's
    // ancestors too.
    auto& child = parent.AddNewChild<TGLDummyCube>();
    auto& childSource = child.GetOrCreateEffect<TGLSourcePFXEffect>();
    childSource.SetManager(&manager_);
    childSource.ParticleInterval = 0.125;
    childSource.DisabledIfOwnerInvisible = true;
    parent.Visible = false;
    // Both sources feed the same manager; the first is switched off so that the counts below come
    // from the child alone.
    source_->Enabled = false;
    Run(0.125, 8);
    EXPECT_TRUE(manager_.Particles().empty());
    // Shown again: emission resumes at the normal rate, without catching up.
    parent.Visible = true;
    // Four intervals give four particles. The eight that passed while hidden must not be paid out
    // now, which would make twelve.
    Run(0.125, 4);
    EXPECT_EQ(manager_.Particles().size(), 4u);
    // Without the switch a hidden owner still emits.
    manager_.ClearParticles();
    childSource.DisabledIfOwnerInvisible = false;
    parent.Visible = false;
    Run(0.125, 4);
    EXPECT_EQ(manager_.Particles().size(), 4u);
}

// The fast mode fills a cube, so its vectors can be as long as the square root of 3, about 1.73,
// while isotropic ones stay within length 1. The Gaussian mode is only checked per component.
TEST(DispersionTest, EachModeStaysWithinItsShape) {
    TEffectsRandom random(78943);
    float fastLongest = 0.0f;
    for (int i = 0; i < 4000; ++i) {
        const TAffineVector fast = DispersionVector(sdmFast, random);
        const TAffineVector ball = DispersionVector(sdmIsotropic, random);
        const TAffineVector gauss = DispersionVector(sdmGaussian, random);
        for (int c = 0; c < 3; ++c) {
            ASSERT_LE(std::fabs(fast[c]), 1.0f);
            ASSERT_LE(std::fabs(gauss[c]), 1.0f);
        }
        ASSERT_LE(glm::length(ball), 1.0f + 1e-6f);
        fastLongest = std::max(fastLongest, glm::length(fast));
    }
    // The cube reaches into its corners, beyond the ball.
    EXPECT_GT(fastLongest, 1.3f);
}

TEST_F(ParticleTest, DispersionAndModesPlaceParticlesAroundTheOwner) {
    manager_.Random().Seed(78943);
    owner_->Position = {100, 0, 0};
    owner_->Direction = {1, 0, 0};  // the owner's z axis points along world x
    source_->InitialPosition = {0, 0, 2};
    source_->InitialVelocity = {0, 0, 5};
    source_->PositionDispersion = 1.0f;
    source_->VelocityDispersion = 1.0f;
    source_->DispersionMode = sdmIsotropic;
    source_->PositionMode = spmRelative;
    source_->VelocityMode = svmRelative;
    source_->RotationDispersion = 10.0f;
    // Burst emits at once, without the cadencer. The local offset (0, 0, 2) turns into (2, 0, 0)
    // in the world, giving a centre of (102, 0, 0); the velocity turns the same way into (5, 0,
    // 0). The 1e-4 allows for rounding.
    source_->Burst(500);
    ASSERT_EQ(manager_.Particles().size(), 500u);
    for (const TGLParticle& p : manager_.Particles()) {
        ASSERT_LE(glm::distance(p.Position, glm::vec3(102, 0, 0)), 1.0f + 1e-4f);
        ASSERT_LE(glm::distance(p.Velocity, glm::vec3(5, 0, 0)), 1.0f + 1e-4f);
        ASSERT_LE(std::fabs(p.Rotation), 10.0f);
    }
    // Absolute modes ignore the owner's turn.
    manager_.ClearParticles();
    // The absolute offset still adds the owner's position but not its rotation, giving (100, 0,
    // 2). With no dispersion the results can be compared exactly.
    source_->PositionMode = spmAbsoluteOffset;
    source_->VelocityMode = svmAbsolute;
    source_->PositionDispersion = 0.0f;
    source_->VelocityDispersion = 0.0f;
    source_->Burst(1);
    EXPECT_EQ(manager_.Particles()[0].Position, glm::vec3(100, 0, 2));
    EXPECT_EQ(manager_.Particles()[0].Velocity, glm::vec3(0, 0, 5));
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
    source_->PositionDispersion = 3.0f;
    source_->DispersionMode = sdmFast;
    // The random generator belongs to the manager, so it must be reseeded before each burst for
    // the draws to repeat.
    auto positions = [&] {
        manager_.ClearParticles();
        manager_.Random().Seed(42);
        source_->Burst(20);
        std::vector<glm::vec3> result;
        for (const auto& p : manager_.Particles()) result.push_back(p.Position);
        return result;
    };
    const auto first = positions();
    EXPECT_EQ(first, positions());
    manager_.Random().Seed(43);
    manager_.ClearParticles();
    source_->Burst(1);
    EXPECT_NE(manager_.Particles()[0].Position, first[0]);
}

TEST_F(ParticleTest, EmissionsOfOneStepAreSpreadAlongTheOwnersPath) {
    source_->ParticleInterval = 0.125;
    Run(0.5, 1);  // settles the start point
    owner_->Position = {40, 0, 0};
    // With an interval of 0.125 the emissions fall at quarters of the step, so they should sit
    // near x = 10, 20, 30 and 40, oldest first.
    Run(0.5, 1);  // four emissions while moving from 0 to 40
    ASSERT_EQ(manager_.Particles().size(), 4u);
    std::vector<float> xs;
    for (const auto& p : manager_.Particles()) xs.push_back(p.Position.x);
    EXPECT_NEAR(xs[0], 10.0f, 0.5f);
    EXPECT_NEAR(xs[3], 40.0f, 0.5f);
    EXPECT_LT(xs[1], xs[2]);
}

TEST_F(ParticleTest, ManagerAndOwnerMayGoInEitherOrder) {
    {
        // The source still points at this manager when the block ends, so the manager's
        // destruction has to clear that link.
        PlainManager shortLived;
        source_->SetManager(&shortLived);
    }
    EXPECT_EQ(source_->Manager(), nullptr);
    Run(0.1, 3);  // no manager: nothing happens, nothing breaks
    source_->SetManager(&manager_);
    // From here on owner_ and source_ must not be touched; the run checks that the manager and
    // cadencer carry on without them.
    owner_->Free();
    scene_.EmptyGraveyard();
    Run(0.1, 3);
    EXPECT_TRUE(manager_.Particles().empty());
}

TEST(DrawOrderTest, ParticlesOfAllManagersGoFarthestFirst) {
    PlainManager smoke, sparks;
    smoke.CreateParticle({0, 0, -5}, {0, 0, 0}, 0, 1);
    smoke.CreateParticle({0, 0, -50}, {0, 0, 0}, 0, 1);
    sparks.CreateParticle({3, 0, -20}, {0, 0, 0}, 0, 1);
    sparks.CreateParticle({0, 0, 5}, {0, 0, 0}, 0, 1);  // behind the eye
    TGLCamera camera;                                   // at the origin looking down -z
    camera.Direction = {0, 0, -1};
    const auto order = BackToFrontOrder({&smoke, &sparks}, camera.ViewMatrix());
    ASSERT_EQ(order.size(), 4u);
    // Pairs are manager index, then particle index. Depths along the view are 50, 20, 5 and -5, so
    // the particle behind the eye is kept and comes last.
    const std::pair<std::size_t, std::size_t> expected[] = {{0, 1}, {1, 0}, {0, 0}, {1, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(order[i].manager, expected[i].first) << i;
        EXPECT_EQ(order[i].particle, expected[i].second) << i;
    }
    // Seen from the other side the order turns round.
    camera.Direction = {0, 0, 1};
    camera.Position = {0, 0, -100};
    const auto reversed = BackToFrontOrder({&smoke, &sparks}, camera.ViewMatrix());
    // From z = -100 looking along +z, the spark at z = 5 lies 105 away and becomes the farthest.
    EXPECT_EQ(reversed.front().manager, 1u);
    EXPECT_EQ(reversed.front().particle, 1u);
}

}  // namespace
}  // namespace scene::effects
