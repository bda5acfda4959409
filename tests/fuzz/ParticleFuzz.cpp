// Particle files: an emitter property list read as the world map reads its marker's fire, then
// run and drawn for a few frames.
#include <string>

#include "engine/media/ParticleSystem.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
constexpr const char* kFile = "particle.plist";
constexpr int kFrames = 8;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUpEngine();
  // The seeds name this texture.
  fuzz::writePicture("particle.png", 32, 32);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset(kFile, data, size);
  engine::ParticleSystem* system = engine::ParticleSystem::create(kFile);
  FUZZ_CHECK(system != nullptr, "no particle system");
  const int cap = system->settings().maxParticles;
  FUZZ_CHECK(cap >= 0 && cap <= 10000, "maxParticles %d", cap);
  for (int f = 0; f < kFrames; ++f) {
    system->update(f < kFrames / 2 ? 1.0f / 60 : 0.1f);
    FUZZ_CHECK(system->particleCount() <= cap, "%d particles of at most %d",
               system->particleCount(), cap);
  }
  system->visit(fuzz::renderer(), engine::AffineTransform::identity());
  system->resetSystem();
  system->update(1.0f / 60);
  fuzz::endRun();
  return 0;
}
