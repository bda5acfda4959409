// A save as the game loads it: the store's file read by Data::readDate at launch, with the
// generated level and goods tables. What it loads must make sense to the screens, and saving it
// and loading it again must give the same state.
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/Data.h"
#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string savePath() { return engine::KeyValueStore::shared().path(); }

// Saves through d and returns the file's raw bytes, so two saves can be compared byte for byte.
std::string saveAndRead(Data& d) {
  d.setDate();
  auto bytes = engine::readWholeFile(savePath());
  FUZZ_CHECK(bytes.has_value(), "the save was not written");
  return std::string(bytes->begin(), bytes->end());
}

void checkLoaded(const Data& d) {
  // The sign test comes first because a negative count would turn into a huge size_t in the cast.
  FUZZ_CHECK(d.myGoodsCount >= 0 && static_cast<size_t>(d.myGoodsCount) == d.myGoods.size(),
             "myGoodsCount=%d with %zu entries", d.myGoodsCount, d.myGoods.size());
  FUZZ_CHECK(d.weapon_id >= 0 && d.weapon_id <= 2, "weapon_id=%d", d.weapon_id);
  // With m_Maxlevel at 3, for example, m_CurLevel must be 2.
  FUZZ_CHECK(d.m_Maxlevel >= 1 && d.m_CurLevel == d.m_Maxlevel - 1, "m_Maxlevel=%d m_CurLevel=%d",
             d.m_Maxlevel, d.m_CurLevel);
  // Summed wider than int, so large counts from a damaged save cannot overflow the total.
  long long kills = 0;
  for (int n : d.ach_enemys) kills += n;
  FUZZ_CHECK(kills == d.enemyKillTotal, "enemyKillTotal=%d, the flags add up to %lld",
             d.enemyKillTotal, kills);
  for (const auto& row : d.skill_used) {
    for (int id : row) FUZZ_CHECK(id >= -1 && id <= 4, "skill slot holds %d", id);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUpEngine();
  const std::string content = fuzz::contentDir();
  if (!std::filesystem::exists(content + "/Xml/itemsdata.json")) {
    std::fprintf(stderr, "fuzz_save: no generated tables in %s; loading without them\n",
                 content.c_str());
  }
  // Only reads move to the content tree; writeAsset and the save folder stay in the scratch
  // folder.
  engine::FileUtils::getInstance().setAssetRoot(content);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::KeyValueStore::resetShared();
  const std::string path = savePath();
  // Side files left by an earlier input could otherwise affect this load, and the result would not
  // depend on this input alone.
  for (const char* suffix : {".bak", ".tmp", ".damaged", ".bak.tmp"}) {
    std::remove((path + suffix).c_str());
  }
  fuzz::writeAsset("save/save.json", data, size);
  // savePath has already gone through the shared store, so it is dropped again to make the next
  // use load the new file.
  engine::KeyValueStore::resetShared();

  Data& d = *Data::sharedData();
  d.readDate();
  checkLoaded(d);
  const std::string first = saveAndRead(d);

  // Without this the second load could be answered from memory instead of the file just saved.
  engine::KeyValueStore::resetShared();
  d.readDate();
  checkLoaded(d);
  const std::string second = saveAndRead(d);
  // The input itself is not compared, since loading may repair it; only the two saves made after
  // loading must match.
  FUZZ_CHECK(first == second, "a loaded save changes when saved and loaded again");
  fuzz::endRun();
  return 0;
}
