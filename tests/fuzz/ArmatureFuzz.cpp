// Armature exports: read through the data manager as the battle loads the hero and the boss,
// then every armature played movement by movement, with the game's habit of starting the next
// movement from a movement's own completion event.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/Armature.h"
#include "engine/media/ArmatureData.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
constexpr const char* kExport = "arm.ExportJson";
constexpr size_t kMaxArmatures = 3;
constexpr int kMaxMovements = 8;
constexpr int kFramesPerMovement = 6;
constexpr float kFrame = 1.0f / 60;

void checkFrame(engine::Armature* armature) {
  engine::ArmatureAnimation* anim = armature->getAnimation();
  const engine::ArmatureData* data = armature->getArmatureData();
  const int index = data->movementIndex(anim->getCurrentMovementID());
  if (index < 0) return;
  const float f = anim->getCurrentFrame();
  const int duration = data->movements[static_cast<size_t>(index)].duration;
  FUZZ_CHECK(std::isfinite(f) && f >= 0 && f <= static_cast<float>(duration) + 1e-3f,
             "movement %s at frame %g of %d", anim->getCurrentMovementID().c_str(), f, duration);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUpEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset(kExport, data, size);
  engine::ArmatureDataManager& manager = engine::ArmatureDataManager::getInstance();
  manager.purge();
  const bool added = manager.addArmatureFileInfo("", "", kExport);

  std::vector<std::shared_ptr<const engine::ArmatureData>> parsed;
  const std::string text(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(engine::parseArmatureExport(text, kExport, parsed) == added,
             "the manager and the reader disagree");
  for (size_t a = 0; a < std::min(parsed.size(), kMaxArmatures); ++a) {
    const std::string& name = parsed[a]->name;
    engine::Armature* armature = engine::Armature::create(name);
    FUZZ_CHECK(armature != nullptr, "no armature %s", name.c_str());
    if (armature->getArmatureData() == nullptr) continue;  // a later one of the same name won
    engine::ArmatureAnimation* anim = armature->getAnimation();
    anim->setMovementEventCallFunc(
        [](engine::Armature* arm, engine::MovementEventType type, const std::string&) {
          if (type == engine::MovementEventType::COMPLETE) arm->getAnimation()->playByIndex(0);
        });
    anim->setFrameEventCallFunc([](const std::string&, const std::string&, int, int) {});
    const int movements = std::min(anim->getMovementCount(), kMaxMovements);
    for (int m = 0; m < movements; ++m) {
      // Once with the movement's own settings, once stretched, looping and eased.
      anim->playByIndex(m);
      for (int f = 0; f < kFramesPerMovement; ++f) {
        armature->update(kFrame);
        checkFrame(armature);
      }
      anim->playByIndex(m, 2, 3, 1, 2);
      for (int f = 0; f < kFramesPerMovement; ++f) {
        armature->update(kFrame * 4);
        checkFrame(armature);
      }
      armature->visit(fuzz::renderer(), engine::AffineTransform::identity());
    }
  }
  manager.purge();
  fuzz::endRun();
  return 0;
}
