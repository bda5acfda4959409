/*
 * Loads a particle effect from a plist, simulates its particles and draws them as textured quads.
 * initWithFile() turns the file into settings and an emission rate; each update() then ages and
 * moves the live particles, calls emit() for the new ones that are due, and checks the duration.
 * draw() turns the survivors into triangles for a single call to the renderer. Positions stay in
 * the node's own space until draw() applies the world transform. All randomness comes from the
 * shared replayable generator, so the number and order of draws are part of the behaviour.
 */
#include "engine/media/ParticleSystem.h"

#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/JsonValues.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/Missing.h"
#include "engine/base/Random.h"
#include "engine/gfx/Plist.h"
#include "engine/gfx/TextureCache.h"
#include "engine/media/Quads.h"

namespace engine {
namespace {

// Well above any effect we ship; a damaged count must not ask for millions of particles.
constexpr int kMaxParticles = 10000;
constexpr float kRadPerDeg = std::numbers::pi_v<float> / 180.0f;

// Editors write numbers as <real>, <integer> or even <string>; an absent key keeps the default,
// and so does "nan" or "inf", which no emitter means.
float number(const Json::Value& dict, const char* key, float fallback) {
  const Json::Value* v = jsonMember(dict, key);
  if (v == nullptr) return fallback;
  float f = fallback;
  if (std::optional<double> n = jsonNumber(*v)) {
    f = static_cast<float>(*n);
  } else if (std::optional<std::string> s = jsonString(*v)) {
    // strtof reads a leading number and ignores the rest, so "12px" gives 12. An end pointer that
    // has not moved means no number was read, and the default stands.
    char* end = nullptr;
    f = std::strtof(s->c_str(), &end);
    if (end == s->c_str()) f = fallback;
  } else {
    ENGINE_WARN("particle file: '%s' is not a number; using %g", key,
                static_cast<double>(fallback));
  }
  // Also catches a double too large for a float, so callers can clamp and cast the result without
  // meeting NaN or infinity.
  return std::isfinite(f) ? f : fallback;
}

// The first of two spellings that is present (editors disagree on some variance names).
float number(const Json::Value& dict, const char* key, const char* alias, float fallback) {
  // The alias is read first and serves as the fallback for the main key, so the main key wins when
  // both are present.
  return number(dict, key, number(dict, alias, fallback));
}

// Each channel falls back separately: with prefix "startColor", a missing "startColorRed" takes
// only the default red.
ParticleSystem::Color4F color(const Json::Value& dict, const std::string& prefix,
                              ParticleSystem::Color4F fallback) {
  return {number(dict, (prefix + "Red").c_str(), fallback.r),
          number(dict, (prefix + "Green").c_str(), fallback.g),
          number(dict, (prefix + "Blue").c_str(), fallback.b),
          number(dict, (prefix + "Alpha").c_str(), fallback.a)};
}

// -1..1 from the replayable generator.
float spread() { return static_cast<float>(rand48().nextUnit() * 2.0 - 1.0); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Draws four numbers even when a variance is 0, so colour settings do not shift the random
// sequence. Each draw has its own statement because function arguments may be evaluated in any
// order.
ParticleSystem::Color4F varied(const ParticleSystem::Color4F& base,
                               const ParticleSystem::Color4F& var) {
  float r = clamp01(base.r + var.r * spread());
  float g = clamp01(base.g + var.g * spread());
  float b = clamp01(base.b + var.b * spread());
  float a = clamp01(base.a + var.a * spread());
  return {r, g, b, a};
}

// Scales a 0..1 particle channel by the node's 0..255 value and rounds: 0.5 with 255 gives 127.5,
// stored as 128. The clamp keeps the result within a byte when a channel has drifted past its end
// value.
uint8_t channel(float unit, uint8_t node) {
  return static_cast<uint8_t>(std::lround(clamp01(unit) * static_cast<float>(node)));
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plist) {
  return createWith<ParticleSystem, const std::string&>(&ParticleSystem::initWithFile, plist);
}

// Returns true on every path, so a missing or damaged file still yields a node; those paths leave
// before active_ is set.
bool ParticleSystem::initWithFile(const std::string& plist) {
  file_ = plist;
  scheduleUpdate();
  std::optional<std::string> xml = FileUtils::getInstance().getStringFromFile(plist);
  if (!xml) {
    reportMissing(MissingKind::Picture, plist);
    return true;  // an inactive system, so the caller's scene still builds
  }
  Json::Value d;
  std::string error;
  if (!parsePlist(*xml, d, error) || !d.isObject()) {
    ENGINE_ERROR("particle file %s is damaged: %s", plist.c_str(), error.c_str());
    return true;
  }

  Settings& s = settings_;
  const float maxParticles = number(d, "maxParticles", 0);
  // Clamped while still a float, since casting a value outside int's range is undefined. A
  // negative count becomes 0, and 25000 becomes 10000.
  s.maxParticles = static_cast<int>(std::clamp(maxParticles, 0.0f, float{kMaxParticles}));
  if (maxParticles > kMaxParticles) {
    ENGINE_WARN("particle file %s: maxParticles %.0f capped at %d", plist.c_str(), maxParticles,
                kMaxParticles);
  }
  if (number(d, "emitterType", 0) != 0) {
    ENGINE_WARN("particle file %s: only gravity emitters are supported", plist.c_str());
  }
  s.duration = number(d, "duration", -1);
  s.life = number(d, "particleLifespan", 1);
  s.lifeVar = number(d, "particleLifespanVariance", 0);
  s.speed = number(d, "speed", 0);
  s.speedVar = number(d, "speedVariance", 0);
  s.angle = number(d, "angle", 0);
  s.angleVar = number(d, "angleVariance", 0);
  s.gravity = {number(d, "gravityx", 0), number(d, "gravityy", 0)};
  s.radialAccel = number(d, "radialAcceleration", 0);
  s.radialAccelVar = number(d, "radialAccelVariance", "radialAccelerationVariance", 0);
  s.tangentialAccel = number(d, "tangentialAcceleration", 0);
  s.tangentialAccelVar = number(d, "tangentialAccelVariance", "tangentialAccelerationVariance", 0);
  s.startSize = number(d, "startParticleSize", 0);
  s.startSizeVar = number(d, "startParticleSizeVariance", 0);
  // -1 means the particle keeps its start size; emit() compares against exactly this value.
  s.endSize = number(d, "finishParticleSize", -1);
  s.endSizeVar = number(d, "finishParticleSizeVariance", 0);
  s.startSpin = number(d, "rotationStart", 0);
  s.startSpinVar = number(d, "rotationStartVariance", 0);
  s.endSpin = number(d, "rotationEnd", 0);
  s.endSpinVar = number(d, "rotationEndVariance", 0);
  s.startColor = color(d, "startColor", {1, 1, 1, 1});
  s.startColorVar = color(d, "startColorVariance", {0, 0, 0, 0});
  s.endColor = color(d, "finishColor", {1, 1, 1, 0});
  s.endColorVar = color(d, "finishColorVariance", {0, 0, 0, 0});
  s.sourceVar = {number(d, "sourcePositionVariancex", 0), number(d, "sourcePositionVariancey", 0)};
  // 770/1 (source alpha, one) adds light; 1/771 and 770/771 blend by alpha.
  s.blend = number(d, "blendFuncDestination", 771) == 1 ? BlendMode::Additive : BlendMode::Alpha;

  const Json::Value* tex = jsonMember(d, "textureFileName");
  std::optional<std::string> texName = tex ? jsonString(*tex) : std::nullopt;
  if (texName && !texName->empty()) {
    s.texture = siblingPath(plist, *texName);
    texture_ = TextureCache::getInstance().addImage(s.texture);
  } else {
    ENGINE_WARN("particle file %s names no texture file; its particles are not drawn",
                plist.c_str());
  }

  if (s.life > 0) {
    // At this rate births balance deaths near the full count: 100 particles living 2 seconds give
    // 50 a second.
    emissionRate_ = static_cast<float>(s.maxParticles) / s.life;
  } else {
    ENGINE_WARN("particle file %s: particles without a lifespan are never emitted", plist.c_str());
  }
  // update() stops emitting at this count, so its push_backs do not reallocate.
  particles_.reserve(static_cast<size_t>(s.maxParticles));
  active_ = true;
  return true;
}

// Ends emission only; live particles keep moving in update() until their life runs out.
void ParticleSystem::stopSystem() {
  active_ = false;
  emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
  particles_.clear();
  elapsed_ = 0;
  emitCounter_ = 0;
  // A system without a positive rate stays inactive, since update() divides by the rate.
  active_ = emissionRate_ > 0;
}

// Takes 18 random draws, or 19 when an end size is set. Reordering, adding or dropping one changes
// every later value from the shared generator.
void ParticleSystem::emit() {
  const Settings& s = settings_;
  Particle p;
  const float x = spread();  // one draw a statement, in the same order on every compiler
  const float y = spread();
  p.pos = {s.sourceVar.x * x, s.sourceVar.y * y};
  p.life = std::max(0.0f, s.life + s.lifeVar * spread());
  const float a = (s.angle + s.angleVar * spread()) * kRadPerDeg;
  const float speed = s.speed + s.speedVar * spread();
  const math::SinCos d = math::sinCos(a);
  p.dir = Point(d.cos, d.sin) * speed;
  p.radialAccel = s.radialAccel + s.radialAccelVar * spread();
  p.tangentialAccel = s.tangentialAccel + s.tangentialAccelVar * spread();
  // Rates of change spread the start-to-end difference over the particle's life.
  const float perSecond = p.life > 0 ? 1.0f / p.life : 0.0f;
  p.color = varied(s.startColor, s.startColorVar);
  const Color4F end = varied(s.endColor, s.endColorVar);
  p.deltaColor = {(end.r - p.color.r) * perSecond, (end.g - p.color.g) * perSecond,
                  (end.b - p.color.b) * perSecond, (end.a - p.color.a) * perSecond};
  p.size = std::max(0.0f, s.startSize + s.startSizeVar * spread());
  if (s.endSize == -1) {
    p.deltaSize = 0;
  } else {
    const float endSize = std::max(0.0f, s.endSize + s.endSizeVar * spread());
    // With a life of 2, growing from 10 to 30 gives 10 a second. A life of 0 gives a rate of 0
    // instead of a division by zero.
    p.deltaSize = (endSize - p.size) * perSecond;
  }
  p.rotation = s.startSpin + s.startSpinVar * spread();
  const float endSpin = s.endSpin + s.endSpinVar * spread();
  p.deltaRotation = (endSpin - p.rotation) * perSecond;
  particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
  // Age and move what is alive, keeping the drawing order of the survivors.
  size_t kept = 0;
  // Compacts in place: kept never passes i, so no unread particle is overwritten.
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.life -= dt;
    if (p.life <= 0) continue;
    Point radial;
    const float len = p.pos.length();
    // A particle exactly at the origin has no outward direction, and dividing by its length would
    // fail.
    if (len > 0) radial = p.pos * (1.0f / len);
    // The outward direction turned a quarter counterclockwise: (1, 0) becomes (0, 1).
    const Point tangential = Point(-radial.y, radial.x) * p.tangentialAccel;
    const Point accel = radial * p.radialAccel + tangential + settings_.gravity;
    // Velocity changes before position, so the new speed already counts in this step.
    p.dir += accel * dt;
    p.pos += p.dir * dt;
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  if (!active_) return;
  const auto cap = static_cast<size_t>(settings_.maxParticles);
  // No time accumulates while the system is full, so waiting at the cap does not build up a burst.
  if (particles_.size() < cap) {
    const float interval = 1.0f / emissionRate_;
    emitCounter_ += dt;
    // The remainder carries over, keeping the rate independent of frame length: with an interval
    // of 0.02, a dt of 0.05 emits two and leaves 0.01.
    while (particles_.size() < cap && emitCounter_ >= interval) {
      emit();
      emitCounter_ -= interval;
    }
  }
  elapsed_ += dt;
  // A negative duration emits forever. The check follows emission, so the step that passes the end
  // still emits.
  if (settings_.duration >= 0 && elapsed_ > settings_.duration) stopSystem();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world) {
  if (!texture_ || particles_.empty() || opacity_ == 0) return;
  scratch_.clear();
  for (const Particle& p : particles_) {
    if (p.size <= 0) continue;
    const float h = p.size * 0.5f;
    // Spin is clockwise, like a node's rotation.
    const float r = -p.rotation * kRadPerDeg;
    const math::SinCos turn = math::sinCos(r);
    // Half the size is folded into the sine and cosine, so corner() takes plain -1 or 1 units.
    // Size 10 without spin puts corner (1, 1) at 5, 5 from the centre.
    const float c = turn.cos * h, s = turn.sin * h;
    auto corner = [&](float x, float y) {
      return world.apply({p.pos.x + x * c - y * s, p.pos.y + x * s + y * c});
    };
    const Point corners[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
    const Color4B col{channel(p.color.r, color_.r), channel(p.color.g, color_.g),
                      channel(p.color.b, color_.b), channel(p.color.a, opacity_)};
    appendQuad(scratch_, corners, 0, 0, 1, 1, col);
  }
  if (scratch_.empty()) return;
  TextureHandle handle = texture_->handle(renderer);
  if (handle == 0) return;
  renderer.drawTriangles(handle, scratch_.data(), static_cast<int>(scratch_.size()),
                         settings_.blend);
}

}  // namespace engine
