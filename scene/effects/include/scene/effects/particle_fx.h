#pragma once
// Particle effects: managers that own and move particles, the scene object
// that draws them, and the source effect that emits them from any object.
// Everything here is plain simulation; drawing lives in scene_effects_render.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "scene/core/cadencer.h"
#include "scene/core/scene_object.h"
#include "scene/effects/effects_random.h"
#include "scene/formats/image.h"

namespace scene::effects {

struct TGLParticle {
    TAffineVector Position{0.0f};
    TAffineVector Velocity{0.0f};
    double CreationTime = 0.0;  // manager time at birth
    float Rotation = 0.0f;      // own angle in radians, added to the manager's
    int SpriteIndex = 0;        // which sprite of the texture
    float EffectScale = 1.0f;   // the emitting source's scale
};

// The colours and size a particle reaches at a given age. Between two
// entries (and from birth to the first) everything is interpolated; a
// particle dies when it is older than the last entry's LifeTime.
struct TPFXLifeColor {
    TColorVector ColorInner{0.0f, 0.0f, 0.0f, 0.0f};
    TColorVector ColorOuter{0.0f, 0.0f, 0.0f, 0.0f};
    double LifeTime = 1.0;  // seconds
    float SizeScale = 1.0f;
};

// A particle's look at one moment.
struct TParticleLook {
    TColorVector inner{0.0f};
    TColorVector outer{0.0f};
    float sizeScale = 1.0f;
    bool alive = true;
};

class TGLParticleFXRenderer;
class TGLSourcePFXEffect;

// Owns particles: steps them after the scene in every cadencer step, ages
// them through the life colours, slows them by friction and removes the
// dead. The particle count is capped so a runaway source cannot eat memory.
class TGLParticleFXManager {
public:
    TGLParticleFXManager();
    virtual ~TGLParticleFXManager();
    TGLParticleFXManager(const TGLParticleFXManager&) = delete;
    TGLParticleFXManager& operator=(const TGLParticleFXManager&) = delete;

    // Hooks into the cadencer's after-scene step; null unhooks.
    void SetCadencer(TGLCadencer* cadencer);
    TGLCadencer* Cadencer() const { return cadencer_; }
    // The scene object that draws this manager's particles; null detaches.
    void SetRenderer(TGLParticleFXRenderer* renderer);
    TGLParticleFXRenderer* Renderer() const;

    // Speed damping per second: v *= exp(-Friction * dt). 0 keeps the speed.
    float Friction = 1.0f;
    TAffineVector Acceleration{0.0f};                 // world units per second squared
    TColorVector ColorInner{1.0f, 1.0f, 1.0f, 1.0f};  // at birth
    TColorVector ColorOuter{1.0f, 1.0f, 1.0f, 0.0f};
    std::vector<TPFXLifeColor> LifeColors;
    float ParticleSize = 1.0f;  // world units, at size scale 1
    std::size_t MaxParticles = 20000;

    // Adds a particle at the manager's current time; false (and nothing
    // added) when the cap is reached or the position or speed is not finite.
    bool CreateParticle(const TAffineVector& position, const TAffineVector& velocity, float rotation,
                        float effectScale);
    const std::vector<TGLParticle>& Particles() const { return particles_; }
    void ClearParticles() { particles_.clear(); }
    // Room for this many particles (at most MaxParticles), made now: up to
    // it, emitting and drawing allocate nothing.
    void ReserveParticles(std::size_t count);
    double CurrentTime() const { return currentTime_; }
    // Longest life (the last life colour's time); 1 s without life colours.
    double MaxLifeTime() const;
    TParticleLook LookAt(double age) const;

    // One step of every particle (called through the cadencer).
    void Progress(double deltaTime);

    // Shared jitter for everything this manager emits.
    TEffectsRandom& Random() { return random_; }
    virtual int SpriteCount() const { return 1; }

    // Drawing support: the sprite picture (RGBA, sprites laid out in a grid
    // of SpriteColumns × SpriteColumns) and a serial that changes with it.
    virtual const formats::Image& SpriteImage() = 0;
    virtual int SpriteColumns() const { return 1; }
    virtual std::uint64_t ImageVersion() const { return 0; }
    // Global angle added to every particle's own (radians).
    float Rotation = 0.0f;

private:
    friend class TGLSourcePFXEffect;
    TGLCadencer* cadencer_ = nullptr;
    TObjectRef<TGLBaseSceneObject> renderer_;
    std::vector<TGLSourcePFXEffect*> sources_;  // told when the manager goes
    std::vector<TGLParticle> particles_;
    double currentTime_ = 0.0;
    TEffectsRandom random_;
};

enum TSpritesPerTexture { sptOne, sptFour };

// Sprites whose picture is a soft disc roughened by fractal Perlin noise.
// TexMapSize is a power of two (9 → 512 × 512 pixels); Smoothness rounds
// the disc's edge (each step a smoothstep of the radial fall-off);
// NoiseScale is the noise feature size in pixels of a 512-pixel map;
// NoiseAmplitude is how much (in percent) the noise takes off the
// intensity; Brightness and Gamma shape the result.
class TGLPerlinPFXManager : public TGLParticleFXManager {
public:
    int TexMapSize = 6;
    int Smoothness = 1;
    float Brightness = 1.0f;
    float Gamma = 1.0f;
    int NoiseSeed = 0;
    float NoiseScale = 100.0f;
    float NoiseAmplitude = 50.0f;
    TSpritesPerTexture SpritesPerTexture = sptOne;

    int SpriteCount() const override { return SpritesPerTexture == sptFour ? 4 : 1; }
    int SpriteColumns() const override { return SpritesPerTexture == sptFour ? 2 : 1; }
    // Rebuilt when a setting above has changed since the last call.
    const formats::Image& SpriteImage() override;
    std::uint64_t ImageVersion() const override { return imageVersion_; }

private:
    struct Settings {
        int texMapSize, smoothness, noiseSeed;
        float brightness, gamma, noiseScale, noiseAmplitude;
        TSpritesPerTexture sprites;
        bool operator==(const Settings&) const = default;
    };
    Settings Current() const;
    formats::Image image_;
    Settings built_{};
    bool haveImage_ = false;
    std::uint64_t imageVersion_ = 0;
};

// The scene object that draws the particles of the managers attached to it,
// back to front, blended additively. Its place in the tree decides when.
class TGLParticleFXRenderer : public TGLBaseSceneObject {
public:
    ~TGLParticleFXRenderer() override;
    const std::vector<TGLParticleFXManager*>& Managers() const { return managers_; }
    bool ZWrite = false;
    bool ZTest = true;

private:
    friend class TGLParticleFXManager;
    std::vector<TGLParticleFXManager*> managers_;
};

enum TGLSourcePFXVelocityMode { svmAbsolute, svmRelative };
enum TGLSourcePFXPositionMode { spmAbsoluteOffset, spmRelative };
enum TGLSourcePFXDispersionMode { sdmFast, sdmIsotropic, sdmGaussian };

// Emits particles into a manager from its owner, one every ParticleInterval
// seconds of cadencer time. Emissions due within one step are spread along
// the owner's path in that step, so fast sources leave even trails.
class TGLSourcePFXEffect : public TGLObjectEffect {
public:
    explicit TGLSourcePFXEffect(TGLBaseSceneObject& owner);
    ~TGLSourcePFXEffect() override;

    void SetManager(TGLParticleFXManager* manager);
    TGLParticleFXManager* Manager() const { return manager_; }

    float EffectScale = 1.0f;
    TAffineVector InitialVelocity{0.0f};
    TAffineVector InitialPosition{0.0f};
    TAffineVector PositionDispersionRange{1.0f};
    float VelocityDispersion = 0.0f;
    float PositionDispersion = 0.0f;
    double ParticleInterval = 0.1;  // seconds; 0 or less emits nothing
    TGLSourcePFXVelocityMode VelocityMode = svmAbsolute;
    TGLSourcePFXDispersionMode DispersionMode = sdmFast;
    TGLSourcePFXPositionMode PositionMode = spmAbsoluteOffset;
    float RotationDispersion = 0.0f;  // radians either way
    bool Enabled = true;
    bool DisabledIfOwnerInvisible = false;

    // Copies every setting (not the manager) from another source.
    void AssignSettings(const TGLSourcePFXEffect& source);
    // Emits count particles at once from the owner's current place.
    void Burst(int count);

    void DoProgress(const TProgressTimes& times) override;
    void OwnerFreeing() override { SetManager(nullptr); }

    // Emissions are capped per step so a long stall does not flood.
    static constexpr int kMaxEmissionsPerStep = 1000;

private:
    friend class TGLParticleFXManager;
    bool OwnerShown() const;
    void Emit(const TMatrix& ownerMatrix);

    TGLParticleFXManager* manager_ = nullptr;
    double timeRemainder_ = 0.0;
    bool havePrevious_ = false;
    TMatrix previousMatrix_{1.0f};
};

// Drawing order of all particles of some managers for a view: farthest
// from the eye first; equally far ones keep manager, then particle order.
struct TParticleRef {
    std::size_t manager = 0;   // index into the list given
    std::size_t particle = 0;  // index into that manager's Particles()
};
std::vector<TParticleRef> BackToFrontOrder(const std::vector<TGLParticleFXManager*>& managers,
                                           const TMatrix& viewMatrix);
// The same into storage kept from frame to frame; returns scratch.order.
// The storage grows to the managers' room for particles at once, so it grows
// only when their room does.
struct TParticleOrder {
    std::vector<std::pair<float, TParticleRef>> keyed;
    std::vector<TParticleRef> order;
};
const std::vector<TParticleRef>& BackToFrontOrder(const std::vector<TGLParticleFXManager*>& managers,
                                                  const TMatrix& viewMatrix, TParticleOrder& scratch);

// Random offsets of each dispersion mode: fast within the cube [-1, 1]³,
// isotropic within the unit ball, gaussian with deviation 1/2 cut at 1.
TAffineVector DispersionVector(TGLSourcePFXDispersionMode mode, TEffectsRandom& random);

}  // namespace scene::effects
