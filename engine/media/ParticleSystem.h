#pragma once
// A particle emitter read from the common particle property list (gravity mode): the keys of
// lifespan, speed, angle (degrees counter-clockwise from +x), gravity, radial and tangential
// acceleration, start and finish size and colour (0..1), each with its Variance, rotationStart/End,
// sourcePositionVariancex/y, duration (-1 for ever), maxParticles, textureFileName (next to the
// plist) and blendFuncDestination (1 adds light, anything else blends by alpha). Particles are
// emitted at maxParticles / particleLifespan a second and live in the emitter's own space, so they
// move with it. Random draws come from rand48(), so a seeded run replays.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/gfx/Texture2D.h"

namespace engine {

class ParticleSystem : public Node {
 public:
  // A missing or damaged file gives an inactive system that draws nothing (never null); a missing
  // file or texture is counted as a missing picture.
  static ParticleSystem* create(const std::string& plist);
  bool initWithFile(const std::string& plist);

  // Stops emitting; live particles run out their lives.
  void stopSystem();
  // Drops every particle and starts emitting again from the beginning of the duration.
  void resetSystem();
  bool isActive() const { return active_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
  };
  struct Settings {
    int maxParticles = 0;
    float duration = -1;  // seconds; -1 for ever
    float life = 1, lifeVar = 0;
    float speed = 0, speedVar = 0;
    float angle = 0, angleVar = 0;  // degrees, counter-clockwise from +x
    Point gravity;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    float startSize = 0, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  // -1: keep the start size
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    Point sourceVar;
    BlendMode blend = BlendMode::Alpha;
    std::string texture;  // asset name
  };
  const Settings& settings() const { return settings_; }
  float getEmissionRate() const { return emissionRate_; }

  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& world) override;
  const char* typeName() const override { return "ParticleSystem"; }
  std::string resourceName() const override { return file_; }

 public:
  ParticleSystem() = default;

 private:
  struct Particle {
    Point pos, dir;
    float radialAccel, tangentialAccel;
    Color4F color, deltaColor;
    float size, deltaSize;
    float rotation, deltaRotation;
    float life;
  };
  void emit();

  std::string file_;
  Settings settings_;
  RefPtr<Texture2D> texture_;
  std::vector<Particle> particles_;
  std::vector<Vertex> scratch_;
  float emissionRate_ = 0;  // particles per second
  float emitCounter_ = 0;
  float elapsed_ = 0;
  bool active_ = false;
};

}  // namespace engine
