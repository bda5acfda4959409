/*
 * Holds the fixed table of enemy and boss looks and answers questions about a kind by its number.
 * A caller fetches a record with enemyKind, then passes one of its prefixes, its naming rule and
 * the matching frame count to enemyFrameNames. The drawing scales are kept outside the records and
 * depend on whether the kind appears in a wave or as a boss. The only state that changes is the
 * list of unknown kinds already reported, which a mutex guards.
 */
#include "battle/EnemyKinds.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "engine/base/Log.h"

namespace {

using N = FrameNaming;

// Rows shared by several kinds.
constexpr EnemyKind kEnemy1{{"Plist/enemy1.plist", nullptr}, "cm.1501.0.", "cm.1501.1.",
                            "cm.1501.2.", N::A, 8, 9, 15, 100, 80, -90, 80, -20, 4};
// Used by kinds 2 and 9. The numbers run idle, move and attack frames, then V, W, X, Y, Z and the
// steadiness, so here V is 110, W is 80 and X is -90.
constexpr EnemyKind kEnemy3{{"Plist/enemy3.plist", nullptr}, "cm.1504.0.", "cm.1504.1.",
                            "cm.1504.2.", N::A, 6, 6, 9, 110, 80, -90, 70, -20, 4};
// Kind 10's sheet and frames with another body: V 100 instead of 120, W 140 instead of 120, X -40
// and Y 70.
constexpr EnemyKind kEnemy11Wide{{"Plist/enemy11.plist", nullptr}, "e11dai", "e11pao", "e11gongji",
                                 N::B, 3, 6, 7, 100, 140, -40, 70, -30, 4};
// Its kinds still pass isEnemyKind, so enemyKind returns this record without a warning. The
// prefixes are empty strings, not null, and the zero counts yield empty name lists.
constexpr EnemyKind kNoLook{{nullptr, nullptr}, "", "", "", N::A, 0, 0, 0, 0, 0, 0, 0, 0, 4};

// The position of a row is its kind number, so a row may not be moved or dropped. Too few rows
// would still compile and leave zeroed records at the end. Rows 20 to 31 are the bosses of tower
// floors 0 to 11; kind 21, for example, is kind 6 with steadiness 8 instead of 4.
constexpr EnemyKind kKinds[kEnemyKindCount] = {
    /* 0 */ kEnemy1,
    /* 1 */ {{"Plist/enemy2.plist", nullptr}, "e1dai", "e1pao", "e1gongji", N::B, 1, 6, 15,
             80, 80, 0, 60, -20, 4},
    /* 2 */ kEnemy3,
    /* 3 */ {{"Plist/enemy4.plist", nullptr}, "e4dai", "e4pao", "e4gongji", N::B, 3, 8, 7,
             95, 80, 0, 60, 0, 4},
    /* 4 */ {{"Plist/enemy5.plist", nullptr}, "e5dai", "e5pao", "e5gongji", N::B, 6, 8, 7,
             75, 120, 130, 50, -30, 4},
    /* 5 */ kEnemy1,
    /* 6 */ {{"Plist/enemy8.plist", nullptr}, "e8dai", "e8pao", "e8gongji", N::B, 4, 8, 7,
             80, 120, 70, 110, -20, 4},
    /* 7 */ {{"Plist/enemy8.plist", nullptr}, "e8dai", "e8pao", "e8gongji", N::B, 4, 8, 7,
             80, 120, 70, 80, -20, 4},
    /* 8 */ {{"Plist/enemy9.plist", nullptr}, "e9dai", "e9pao", "e9gongji", N::B, 4, 4, 15,
             140, 120, -20, 40, 10, 4},
    /* 9 */ kEnemy3,
    /* 10 */ {{"Plist/enemy11.plist", nullptr}, "e11dai", "e11pao", "e11gongji", N::B, 3, 6, 7,
              120, 120, -20, 40, -30, 4},
    /* 11 */ kEnemy11Wide,
    /* 12 */ {{"Plist/enemy13.plist", nullptr}, "cm.1503.0.", "cm.1503.1.", "cm.1503.2.", N::A,
              12, 12, 5, 100, 140, -40, 70, -30, 4},
    /* 13 */ kEnemy11Wide,
    /* 14 */ kEnemy11Wide,
    /* 15 */ kNoLook,
    /* 16 */ kNoLook,
    /* 17 */ kNoLook,
    /* 18 */ kNoLook,
    /* 19 */ kNoLook,
    /* 20 */ {{"Plist/enemy13.plist", nullptr}, "cm.1503.0.", "cm.1503.1.", "cm.1503.2.", N::A,
              12, 12, 5, 100, 140, 20, 70, -30, 7},
    /* 21 */ {{"Plist/enemy8.plist", nullptr}, "e8dai", "e8pao", "e8gongji", N::B, 4, 8, 7,
              80, 120, 70, 110, -20, 8},
    /* 22 */ {{"Plist/enemy1.plist", nullptr}, "cm.1501.0.", "cm.1501.1.", "cm.1501.2.", N::A,
              8, 9, 15, 100, 80, -90, 80, -20, 8},
    /* 23 */ {{"Plist/enemy3.plist", nullptr}, "cm.1504.0.", "cm.1504.1.", "cm.1504.2.", N::A,
              6, 6, 9, 110, 80, -90, 70, -20, 8},
    /* 24 */ {{"Plist/enemy9.plist", nullptr}, "e9dai", "e9pao", "e9gongji", N::B, 4, 4, 15,
              140, 120, -20, 40, 10, 8},
    /* 25 */ {{"Plist/boss1.plist", nullptr}, "b1dai", "b1pao", "b1gongji", N::B, 3, 8, 7,
              75, 120, 130, 70, -30, 8},
    /* 26 */ {{"Plist/cm.1505.plist", nullptr}, "cm.1505.0.", "cm.1505.1.", "cm.1505.2.", N::A,
              6, 6, 9, 75, 120, 130, 70, -30, 8},
    /* 27 */ {{"Plist/enemy5.plist", nullptr}, "e5dai", "e5pao", "e5gongji", N::B, 6, 8, 7,
              75, 120, 130, 70, -30, 8},
    /* 28 */ {{"Plist/enemy4.plist", nullptr}, "e4dai", "e4pao", "e4gongji", N::B, 3, 8, 7,
              95, 80, 0, 80, 0, 8},
    /* 29 */ {{"Plist/enemy11.plist", nullptr}, "e11dai", "e11pao", "e11gongji", N::B, 3, 6, 7,
              120, 120, -20, 40, -30, 8},
    /* 30 */ {{"Plist/cm.1106.0.plist", "Plist/cm.1106.1.plist"}, "cm.1106.0.", "cm.1106.1.",
              "cm.1106.2.", N::A, 6, 6, 9, 100, 120, -20, 40, -30, 9},
    /* 31 */ {{"Plist/boss2.plist", nullptr}, "b2dai", "b2pao", "b2gongji", N::B, 6, 6, 9,
              180, 140, 10, 100, -30, 9},
};

}  // namespace

bool isEnemyKind(int type) { return type >= 0 && type < kEnemyKindCount; }

// The reference points into the constant table, so it stays valid for the whole run and nobody has
// to free it.
const EnemyKind& enemyKind(int type) {
  if (isEnemyKind(type)) return kKinds[type];
  // A damaged level table can name any kind: say so once per kind and fight kind 0 instead.
  static std::mutex mutex;
  // Kept between calls; the lock below guards it when several threads ask at once. Known kinds
  // have returned by now and never wait for it.
  static std::set<int> reported;
  std::lock_guard<std::mutex> lock(mutex);
  // insert reports true only for a new value: kind 40 asked for twice warns the first time and is
  // silent the second.
  if (reported.insert(type).second) {
    ENGINE_WARN("enemy kind %d is not in the table; kind 0 stands in", type);
  }
  return kKinds[0];
}

// Rule A with "cm.1501.0." and n = 8 gives "cm.1501.0.0" to "cm.1501.0.7"; rule B with "e1dai" and
// n = 1 gives "e1dai1.png". A null prefix or an n of zero or less gives an empty list.
std::vector<std::string> enemyFrameNames(const char* prefix, FrameNaming naming, int n) {
  std::vector<std::string> names;
  if (prefix == nullptr) return names;
  char buf[128];
  for (int i = 0; i < n; ++i) {
    if (naming == FrameNaming::A) {
      std::snprintf(buf, sizeof buf, "%s%d", prefix, i);
    } else {
      std::snprintf(buf, sizeof buf, "%s%d.png", prefix, i + 1);
    }
    names.emplace_back(buf);
  }
  return names;
}

// Goes by the number, not the record: kinds 0 and 5 share one record, yet in a wave 0 is drawn at
// 1.5 and 5 at 1.0.
float waveBodyScale(int type) { return (type == 0 || type == 1 || type == 3) ? 1.5f : 1.0f; }

float bossBodyScale(int type) {
  return (type == 0 || type == 5 || type == 8 || type == 22) ? 2.0f : 1.5f;
}
