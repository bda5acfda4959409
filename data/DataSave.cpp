// Save and restore: every saved field under its own key in the engine's store.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "data/Counters.h"
#include "data/Data.h"
#include "data/TaskClaims.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"

namespace {

std::string key(const char* name, int i) { return name + std::to_string(i); }
std::string key(const char* name, int i, int j) {
  return name + std::to_string(i) + std::to_string(j);
}

constexpr int kNoLimit = std::numeric_limits<int>::max();
constexpr float kNoFloatLimit = std::numeric_limits<float>::max();

// What a loaded value outside its range becomes.
enum class OutOfRange { Nearest, Fallback };

// The single-valued keys, each with the value a missing key gives (a new player's value) and the
// range of values that mean something; a loaded value outside it becomes the nearest end (or
// the fallback, where no end means more than another). A counter's upper end is its largest
// value (data/Counters.h); other upper ends are given only where the meaning fixes one: a value
// a later version could raise (an achievement state, a guide step) is left as saved.
template <class T>
struct SavedKey {
  const char* key;
  T Data::*field;
  T fallback;
  T lowest;
  T highest;
  OutOfRange outside = OutOfRange::Nearest;
};

struct SavedFlag {
  const char* key;
  bool Data::*field;
  bool fallback;
};

const SavedKey<int> kIntKeys[] = {
    // Picks rows of skill_used and skill_level; a class that is none gets the dagger.
    {"weapon_id", &Data::weapon_id, 0, 0, 2, OutOfRange::Fallback},
    {"view_story_index", &Data::view_story_index, 0, 0, kNoLimit},
    {"view_equip_index", &Data::view_equip_index, 0, 0, kNoLimit},
    {"m_xue", &Data::m_xue, 3, 0, kMaxPotions},
    {"m_CurMoney", &Data::m_CurMoney, 500, 0, kMaxMoney},
    {"m_Maxlevel", &Data::m_Maxlevel, 1, 1, kMaxUnlockedLevel},
    // The tower has twelve floors; a save from before that was kept may say 13.
    {"m_MaxWushen", &Data::m_MaxWushen, 1, 1, 12},
    {"m_CurEx", &Data::m_CurEx, 0, 0, kMaxExperience},
    {"m_HeroLevel", &Data::m_HeroLevel, 1, 1, kMaxHeroLevel},
    {"myPageSize", &Data::myPageSize, 8, 0, kMaxInventoryCells},
    {"ach_enemycount", &Data::ach_enemycount, 0, 0, kMaxDailyKills},
    {"ach_level20", &Data::ach_level20, 0, 0, kNoLimit},
    {"ach_level40", &Data::ach_level40, 0, 0, kNoLimit},
    {"ach_money15", &Data::ach_money15, 0, 0, kNoLimit},
    {"ach_end", &Data::ach_end, 0, 0, kNoLimit},
    {"day_year", &Data::day_year, 2013, std::numeric_limits<int>::min(), kNoLimit},
    {"day_mon", &Data::day_mon, 11, std::numeric_limits<int>::min(), kNoLimit},
    {"day_day", &Data::day_day, 18, std::numeric_limits<int>::min(), kNoLimit},
    {"day_count", &Data::day_count, 1, 1, 5},  // the day of the five-day reward cycle
    {"day_index", &Data::day_index, 0, 0, 5},  // the last day of that cycle claimed
};

const SavedFlag kBoolKeys[] = {
    {"isMusic", &Data::isMusic, true},         {"isPool", &Data::isPool, true},
    {"isVibration", &Data::isVibration, true}, {"isOneShop", &Data::isOneShop, false},
    {"isOneGame", &Data::isOneGame, false},    {"isTask", &Data::isTask, false},
};

const SavedKey<float> kFloatKeys[] = {
    {"m_CurArt", &Data::m_CurArt, 1.0f, -kNoFloatLimit, kMaxArt},
    {"m_CurAll", &Data::m_CurAll, 0.0f, 0.0f, kMaxTaskAll},
    {"m_CurHurt", &Data::m_CurHurt, 0.0f, 0.0f, kMaxTaskHurt},
    {"buff_yao", &Data::buff_yao, 0.3f, 0.0f, kMaxPotionShare},
};

// Float fields kept in the store as whole numbers.
const SavedKey<float> kCountKeys[] = {
    {"buff_hurt", &Data::buff_hurt, 0.0f, 0.0f, kMaxBuffSteps},  // enhancement steps
    {"buff_defense", &Data::buff_defense, 0.0f, 0.0f, kMaxBuffSteps},
    {"buff_hp", &Data::buff_hp, 0.0f, 0.0f, kMaxBuffSteps},
    {"buff_relife", &Data::buff_relife, 0.0f, 0.0f, kMaxReviveTokens},  // revive tokens
};

// Brings loaded values into their range, one log line per key it changes, and has the store
// keep the file as it was when it changed anything.
class LoadedValues {
 public:
  explicit LoadedValues(engine::KeyValueStore& store) : store_(store) {}
  ~LoadedValues() {
    if (changed_) store_.keepLoadedFileAside();
  }

  int read(const std::string& key, int fallback, int lowest, int highest,
           OutOfRange outside = OutOfRange::Nearest) {
    const int v = store_.getIntegerForKey(key, fallback);
    if (v >= lowest && v <= highest) return v;
    const int nearest = v < lowest ? lowest : highest;
    const int mended = outside == OutOfRange::Nearest ? nearest : fallback;
    ENGINE_WARN("save: %s=%d is out of range; using %d", key.c_str(), v, mended);
    changed_ = true;
    return mended;
  }
  // `v` as the store gave it (floats and the counts saved as ints are read differently).
  // A value that is no number at all is the fallback: neither end is nearer.
  float mend(const std::string& key, float v, float fallback, float lowest, float highest) {
    if (v >= lowest && v <= highest) return v;
    const float mended = std::isnan(v) ? fallback : v < lowest ? lowest : highest;
    ENGINE_WARN("save: %s=%g is out of range; using %g", key.c_str(), static_cast<double>(v),
                static_cast<double>(mended));
    changed_ = true;
    return mended;
  }
  // For values mended by a rule of their own, logged by the caller.
  void noteChanged() { changed_ = true; }

 private:
  engine::KeyValueStore& store_;
  bool changed_ = false;
};

// A new streak of failed saves is logged once; the store logs each failure's own cause.
void reportSave(bool saved, int failedInARow) {
  if (!saved && failedInARow == 1) {
    ENGINE_ERROR("save: progress not saved; the game goes on and the next save tries again");
  }
}

}  // namespace

void Data::readDate() {
  engine::KeyValueStore& store = engine::KeyValueStore::shared();

  goodsInfos.clear();
  mapInfos.clear();
  clearOnlyId();
  ParseJsonFromFile(kGoodsTable, 1);
  ParseJsonFromFile(kLevelTable, 0);

  LoadedValues loaded(store);
  myGoodsCount = loaded.read("myGoodsCount", 0, 0, kNoLimit);
  myGoods.clear();
  for (int i = 0; i < myGoodsCount; ++i) {
    // A count past the stored entries (a damaged save) would invent entries of goods index -1.
    if (!store.hasKey(key("MyGoodsId", i))) {
      ENGINE_WARN("save: myGoodsCount=%d but entry %d is missing; keeping %d entries", myGoodsCount,
                  i, i);
      break;
    }
    MyGoodsInfo entry;
    // A goods index the table lacks stays as read: lookups of it give the blank record.
    entry.id = store.getIntegerForKey(key("MyGoodsId", i), -1);
    entry.number = loaded.read(key("MyGoodsNumber", i), -1, 1, kNoLimit);
    entry.type = loaded.read(key("MyGoodsType", i), -1, 0, kMaxGoodsLevel);
    // One goods index is one entry: an older intro gave the starting skills twice. Keep the
    // entry with the higher level so no upgrade is lost.
    auto same = std::find_if(myGoods.begin(), myGoods.end(),
                             [&entry](const MyGoodsInfo& g) { return g.id == entry.id; });
    if (same != myGoods.end()) {
      ENGINE_WARN("save: goods %d is held twice (levels %d and %d); keeping the higher", entry.id,
                  same->type, entry.type);
      if (entry.type > same->type) *same = entry;
      setGoodsInfolevel(same->id, same->type);
      continue;
    }
    myGoods.push_back(entry);
    setGoodsInfohold(entry.id, 1);
    setGoodsInfolevel(entry.id, entry.type);
  }
  myGoodsCount = static_cast<int>(myGoods.size());

  for (int k = 0; k < 6; ++k) {
    equiment_used[k] = store.getIntegerForKey(key("equiment_used", k), -1);
    equiment_level[k] = loaded.read(key("equiment_level", k), 0, 0, kMaxGoodsLevel);
    setGoodsInfolevel(equiment_used[k], equiment_level[k]);
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      int id = store.getIntegerForKey(key("skill_used", i, j), -1);
      // Skill ids pick skill sheets and records by class * 5 + id; anything else is an empty slot.
      if (id < -1 || id > 4) {
        ENGINE_WARN("save: skill_used%d%d=%d is no skill; slot emptied", i, j, id);
        loaded.noteChanged();
        id = -1;
      }
      skill_used[i][j] = id;
      skill_level[i][j] = loaded.read(key("skill_level", i, j), 0, 0, kMaxGoodsLevel);
    }
  }

  for (const auto& k : kIntKeys) {
    this->*k.field = loaded.read(k.key, k.fallback, k.lowest, k.highest, k.outside);
  }
  for (const auto& k : kBoolKeys) this->*k.field = store.getBoolForKey(k.key, k.fallback);
  for (const auto& k : kFloatKeys) {
    this->*k.field =
        loaded.mend(k.key, store.getFloatForKey(k.key, k.fallback), k.fallback, k.lowest,
                    k.highest);
  }
  for (const auto& k : kCountKeys) {
    const float count = static_cast<float>(store.getIntegerForKey(k.key, truncToInt(k.fallback)));
    this->*k.field = loaded.mend(k.key, count, k.fallback, k.lowest, k.highest);
  }
  // The first level is always open (m_Maxlevel >= 1), so the selected one is in the table.
  m_CurLevel = m_Maxlevel - 1;
  m_CurWushen = 0;
  // The boss flags are 0 or 1; their sum counts the bosses that fell.
  enemyKillTotal = 0;
  for (int i = 0; i < 10; ++i) {
    ach_enemys[i] = loaded.read(key("ach_enemys", i), 0, 0, 1);
    enemyKillTotal += ach_enemys[i];
  }
}

Data::SaveScope::SaveScope(Data& data) : data_(data) { ++data_.openSaveScopes_; }

Data::SaveScope::~SaveScope() {
  if (--data_.openSaveScopes_ > 0 || !data_.saveAsked_) return;
  data_.saveAsked_ = false;
  data_.setDate();
}

void Data::setDate() {
  if (openSaveScopes_ > 0) {
    saveAsked_ = true;
    return;
  }
  engine::KeyValueStore& store = engine::KeyValueStore::shared();

  const size_t entries = heldEntries();
  if (entries != static_cast<size_t>(myGoodsCount) || entries != myGoods.size()) {
    ENGINE_WARN("save: myGoodsCount=%d but the inventory holds %zu; saving %zu", myGoodsCount,
                myGoods.size(), entries);
  }
  store.setIntegerForKey("myGoodsCount", static_cast<int>(entries));
  for (size_t n = 0; n < entries; ++n) {
    const int i = static_cast<int>(n);
    store.setIntegerForKey(key("MyGoodsId", i), myGoods[n].id);
    store.setIntegerForKey(key("MyGoodsNumber", i), myGoods[n].number);
    store.setIntegerForKey(key("MyGoodsType", i), myGoods[n].type);
  }
  for (int k = 0; k < 6; ++k) {
    store.setIntegerForKey(key("equiment_used", k), equiment_used[k]);
    store.setIntegerForKey(key("equiment_level", k), equiment_level[k]);
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      store.setIntegerForKey(key("skill_used", i, j), skill_used[i][j]);
      store.setIntegerForKey(key("skill_level", i, j), skill_level[i][j]);
    }
  }
  for (int i = 0; i < 10; ++i) store.setIntegerForKey(key("ach_enemys", i), ach_enemys[i]);
  for (const auto& k : kIntKeys) store.setIntegerForKey(k.key, this->*k.field);
  for (const auto& k : kBoolKeys) store.setBoolForKey(k.key, this->*k.field);
  for (const auto& k : kFloatKeys) store.setFloatForKey(k.key, this->*k.field);
  for (const auto& k : kCountKeys) store.setIntegerForKey(k.key, truncToInt(this->*k.field));
  const bool saved = store.flush();
  reportSave(saved, store.failedFlushStreak());
}

void Data::clearDate() {
  isOneShop = false;
  view_equip_index = 0;
  view_story_index = 0;
  m_CurMoney = 500;
  myPageSize = 8;
  m_MaxWushen = 1;
  m_CurWushen = 0;
  isWushen = false;
  m_Maxlevel = 1;
  m_CurLevel = 0;
  m_CurEx = 0;
  m_xue = 3;
  weapon_id = 0;
  m_HeroLevel = 1;

  for (const MyGoodsInfo& entry : myGoods) {
    setGoodsInfohold(entry.id, 0);
    setGoodsInfolevel(entry.id, 0);
  }
  myGoods.clear();
  myGoodsCount = 0;
  // Worn items too: every item starts again as the item file has it, with no upgrade.
  std::vector<GoodsInfo> kept = std::move(goodsInfos);
  goodsInfos.clear();
  ParseJsonFromFile(kGoodsTable, 1);
  if (goodsInfos.size() != kept.size()) {
    ENGINE_WARN("clearDate: the item file did not read back; keeping the table, levels reset");
    goodsInfos = std::move(kept);
    for (GoodsInfo& goods : goodsInfos) goods.level = 0;
  }

  for (int k = 0; k < 6; ++k) equiment_used[k] = -1;
  for (int i = 0; i < 3; ++i) {
    skill_used[i][0] = 0;
    skill_used[i][1] = -1;
    skill_used[i][2] = -1;
    skill_level[i][0] = 0;
  }
  for (int k = 0; k < 3; ++k) {
    const int weapon = getOnlyId(0, k, 0);
    equiment_used[k] = weapon;
    equiment_level[k] = 0;
    setGoodsInfohold(weapon, 1);
    setGoodsInfolevel(weapon, 0);
  }

  m_CurArt = 1.0f;
  m_CurAll = 0;
  m_CurHurt = 0;
  for (int& flag : ach_enemys) flag = 0;
  ach_enemycount = 0;
  ach_level20 = 0;
  enemyKillTotal = 0;
  ach_level40 = 0;
  ach_money15 = 0;
  ach_end = 0;
  clearTaskClaims();
}
