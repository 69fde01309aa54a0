/*
 * Moves and ages particles, turns an age into colours and size, builds the sprite picture on
 * demand and sorts particles for drawing. The cadencer drives Progress, which advances the
 * manager's own clock; CreateParticle stamps new particles with it, and LookAt works from the
 * difference. Managers and renderers point at each other, and SetRenderer keeps both sides in
 * step. The sorted result holds indices into the manager list and each particle list, so it goes
 * stale once either changes.
 */
#include "scene/effects/particle_fx.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/mat4x4.hpp>

#include "scene/effects/perlin_noise.h"

namespace scene::effects {

namespace {

// Picture versions are unique across managers, so a drawing cache keyed by
// them never mistakes a new manager's picture for an old one's.
std::atomic<std::uint64_t> nextImageVersion{1};

bool Finite(const TAffineVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TGLParticleFXManager::TGLParticleFXManager() = default;

TGLParticleFXManager::~TGLParticleFXManager() {
    // The cadencer's callback captures this, and the renderer's list and the sources hold plain
    // pointers to it, so every one of these links is cut before the manager goes.
    SetCadencer(nullptr);
    SetRenderer(nullptr);
    for (TGLSourcePFXEffect* source : sources_) source->manager_ = nullptr;
}

// The old subscription is dropped first, so setting the same cadencer twice does not step the
// particles twice. Null stops the stepping.
void TGLParticleFXManager::SetCadencer(TGLCadencer* cadencer) {
    if (cadencer_) cadencer_->Unsubscribe(this);
    cadencer_ = cadencer;
    if (cadencer_) cadencer_->Subscribe(this, [this](TGLCadencer&, double deltaTime, double) { Progress(deltaTime); });
}

// Setting the same renderer again moves the manager to the end of its list, which matters for ties
// in BackToFrontOrder.
void TGLParticleFXManager::SetRenderer(TGLParticleFXRenderer* renderer) {
    if (auto* old = static_cast<TGLParticleFXRenderer*>(renderer_.get())) std::erase(old->managers_, this);
    renderer_ = renderer;
    if (renderer) renderer->managers_.push_back(this);
}

TGLParticleFXRenderer* TGLParticleFXManager::Renderer() const {
    return static_cast<TGLParticleFXRenderer*>(renderer_.get());
}

// Sorting and drawing size their buffers from this capacity, so reserving early keeps them from
// growing later too.
void TGLParticleFXManager::ReserveParticles(std::size_t count) { particles_.reserve(std::min(count, MaxParticles)); }

// A full manager or a non-finite position or velocity refuses the particle; a non-finite rotation
// or scale only falls back to 0 or 1.
bool TGLParticleFXManager::CreateParticle(const TAffineVector& position, const TAffineVector& velocity, float rotation,
                                          float effectScale) {
    if (particles_.size() >= MaxParticles || !Finite(position) || !Finite(velocity)) return false;
    TGLParticle particle;
    particle.Position = position;
    particle.Velocity = velocity;
    particle.CreationTime = currentTime_;
    particle.Rotation = std::isfinite(rotation) ? rotation : 0.0f;
    particle.EffectScale = std::isfinite(effectScale) ? effectScale : 1.0f;
    const int sprites = std::max(1, SpriteCount());
    // A random number is drawn only when there is a choice; with 4 sprites, bits of 7 pick sprite
    // 3.
    particle.SpriteIndex = sprites > 1 ? static_cast<int>(random_.NextBits() % static_cast<std::uint32_t>(sprites)) : 0;
    particles_.push_back(particle);
    return true;
}

// Takes the last entry as the longest, so LifeColors must be in ascending order of LifeTime.
double TGLParticleFXManager::MaxLifeTime() const { return LifeColors.empty() ? 1.0 : LifeColors.back().LifeTime; }

// Blends between the two life colours around the age. With entries at 2 and 5, age 3.5 passes the
// first, leaving start = 2 and span = 3, so t = 0.5 gives the midpoint of both entries.
TParticleLook TGLParticleFXManager::LookAt(double age) const {
    TParticleLook look;
    if (age > MaxLifeTime()) {
        look.alive = false;
        return look;
    }
    // From the birth colours through each life colour in turn.
    TColorVector inner = ColorInner, outer = ColorOuter;
    float size = 1.0f;
    double start = 0.0;
    for (const TPFXLifeColor& entry : LifeColors) {
        if (age <= entry.LifeTime) {
            const double span = entry.LifeTime - start;
            // An entry with LifeTime 0 leaves no span at age 0; t = 1 then takes its own look
            // instead of dividing by zero. The clamp holds a negative age at the birth look.
            const float t = span > 0.0 ? static_cast<float>(std::clamp((age - start) / span, 0.0, 1.0)) : 1.0f;
            look.inner = inner + (entry.ColorInner - inner) * t;
            look.outer = outer + (entry.ColorOuter - outer) * t;
            look.sizeScale = size + (entry.SizeScale - size) * t;
            return look;
        }
        inner = entry.ColorInner;
        outer = entry.ColorOuter;
        size = entry.SizeScale;
        start = entry.LifeTime;
    }
    // With no life colours the loop is skipped, and the birth look holds for the whole life.
    look.inner = inner;
    look.outer = outer;
    look.sizeScale = size;
    return look;
}

void TGLParticleFXManager::Progress(double deltaTime) {
    // Ignoring zero, negative and non-finite steps keeps the clock from running backwards or
    // turning into NaN.
    if (!std::isfinite(deltaTime) || deltaTime <= 0.0) return;
    currentTime_ += deltaTime;
    const double maxLife = MaxLifeTime();
    // Uses the same strict comparison as LookAt, so a particle exactly at its maximum age is kept
    // and still drawn.
    std::erase_if(particles_, [&](const TGLParticle& p) { return currentTime_ - p.CreationTime > maxLife; });
    const float dt = static_cast<float>(deltaTime);
    // The exponential makes damping independent of how time is cut up: friction 2 over 0.5 gives
    // about 0.37, in one step or two. Negative friction counts as none.
    const float damping = std::exp(-std::max(0.0f, Friction) * dt);
    for (TGLParticle& p : particles_) {
        // Velocity is updated first, and the position then moves by the new velocity.
        p.Velocity = (p.Velocity + Acceleration * dt) * damping;
        p.Position += p.Velocity * dt;
    }
    // Something non-finite (a bad acceleration) never survives a step.
    std::erase_if(particles_, [](const TGLParticle& p) { return !Finite(p.Position) || !Finite(p.Velocity); });
}

// --- Perlin sprites ---

TGLPerlinPFXManager::Settings TGLPerlinPFXManager::Current() const {
    // Filled by position, so the order must follow the fields of Settings. A setting missing here
    // would change without a rebuild.
    return {TexMapSize, Smoothness, NoiseSeed, Brightness, Gamma, NoiseScale, NoiseAmplitude, SpritesPerTexture};
}

// Rebuilds only when a setting differs from those last built. The returned reference is to the
// manager's own picture, which the next rebuild overwrites.
const formats::Image& TGLPerlinPFXManager::SpriteImage() {
    const Settings now = Current();
    if (!haveImage_ || !(now == built_)) {
        TPerlinSpriteSettings settings;
        settings.texMapSize = TexMapSize;
        settings.smoothness = Smoothness;
        settings.brightness = Brightness;
        settings.gamma = Gamma;
        settings.noiseSeed = static_cast<std::uint32_t>(NoiseSeed);
        settings.noiseScale = NoiseScale;
        settings.noiseAmplitude = NoiseAmplitude;
        settings.columns = SpriteColumns();
        image_ = MakePerlinSpriteImage(settings);
        built_ = now;
        haveImage_ = true;
        // A fresh number makes the texture cache upload the new pixels.
        imageVersion_ = nextImageVersion++;
    }
    return image_;
}

std::vector<TParticleRef> BackToFrontOrder(const std::vector<TGLParticleFXManager*>& managers,
                                           const TMatrix& viewMatrix) {
    TParticleOrder scratch;
    BackToFrontOrder(managers, viewMatrix, scratch);
    // order is a member of a local, not a local itself, so without the move it would be copied.
    return std::move(scratch.order);
}

const std::vector<TParticleRef>& BackToFrontOrder(const std::vector<TGLParticleFXManager*>& managers,
                                                  const TMatrix& viewMatrix, TParticleOrder& scratch) {
    auto& keyed = scratch.keyed;
    keyed.clear();
    std::size_t room = 0;
    for (const TGLParticleFXManager* manager : managers) room += manager->Particles().capacity();
    keyed.reserve(room);
    scratch.order.reserve(room);
    for (std::size_t m = 0; m < managers.size(); ++m) {
        const auto& particles = managers[m]->Particles();
        for (std::size_t p = 0; p < particles.size(); ++p)
            keyed.push_back({(viewMatrix * glm::vec4(particles[p].Position, 1.0f)).z, {m, p}});
    }
    // Eye space looks down -z: the most negative z is the farthest. The
    // entries were made in manager, then particle order, which breaks ties
    // (a stable sort would need a buffer every frame).
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // This ordering needs comparable depths; a NaN would break std::sort. CreateParticle and
        // Progress keep non-finite positions out.
        if (a.first != b.first) return a.first < b.first;
        if (a.second.manager != b.second.manager) return a.second.manager < b.second.manager;
        return a.second.particle < b.second.particle;
    });
    scratch.order.clear();
    for (const auto& entry : keyed) scratch.order.push_back(entry.second);
    // The reference points into scratch, so the next call with the same scratch overwrites it.
    return scratch.order;
}

// --- renderer object ---

TGLParticleFXRenderer::~TGLParticleFXRenderer() = default;

}  // namespace scene::effects
