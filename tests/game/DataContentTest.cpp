// The fixed tables: enemy, hero and skill figures, and the items' picture names.
#include <set>
#include <string>

#include "tests/game/DataFixture.h"

namespace {

// Compares the figures and picture names Data returns with values written out by hand. Enemy
// figures depend on the current level, floor and tower flag held in the shared Data, so the tests
// set these before each lookup. Hero and skill figures and picture names are asked for by
// arguments alone, except that a lookup by goods index also needs the goods table loaded. Rows on
// both sides of a threshold or range show where a rule begins and what a bad key returns.
TEST_F(DataTest, EnemyFiguresFollowTheLevelOrTheTowerFloor) {
  struct Case {
    int kind, level, floor;
    bool tower;
    int damage, blood, exp, defense;
    const char* name;
  };
  // Kind 3 shows the step between levels 6 and 7: damage 86 + 9 of ordinary growth + 5 * 7 = 130,
  // and defense goes from 0 to 20 * 7 = 140. The two tower rows have different levels but the same
  // floor, and share defense 160 and no exp.
  const Case cases[] = {
      {0, 0, 0, false, 23, 290, 10, 0, ""},
      {14, 12, 0, false, 233, 2715, 150, 240, ""},
      // Level 6 has none of the later additions; level 7 gains 5L damage and 20L defense.
      {3, 6, 0, false, 86, 800, 40, 0, ""},
      {3, 7, 0, false, 130, 850, 40, 140, ""},
      {31, 35, 0, false, 465, 14200, 2400, 700, "深渊领主彼列"},
      {20, 0, 0, false, 70, 1900, 200, 0, "战术咒术师提亚拉"},
      {20, 5, 2, true, 170, 4470, 0, 160, "战术咒术师提亚拉"},
      // 770 x 1.3 is 1001 in exact arithmetic but 1000.99994 in single precision.
      {1, 0, 2, true, 153, 3000, 0, 160, ""},
  };
  Data* d = Data::sharedData();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " level " << c.level << " floor "
                                    << c.floor << (c.tower ? " tower" : ""));
    // getEnemyInfo takes only the kind and reads the rest from these fields. All three are set for
    // each row, or a tower row would change the ones after it.
    d->m_CurLevel = c.level;
    d->m_CurWushen = c.floor;
    d->isWushen = c.tower;
    EnemyInfo e = d->getEnemyInfo(c.kind);
    EXPECT_EQ(e.id, c.kind);
    EXPECT_EQ(e.damage, c.damage);
    EXPECT_EQ(e.blood, c.blood);
    EXPECT_EQ(e.exp, c.exp);
    EXPECT_EQ(e.defense, c.defense);
    EXPECT_EQ(e.name, c.name);
  }
  // -1 and 32 lie outside the kinds, 15 and 19 in the gap between 14 and 20. Such a kind keeps its
  // id but has zero figures.
  for (int kind : {-1, 15, 19, 32}) {
    EnemyInfo e = d->getEnemyInfo(kind);
    EXPECT_EQ(e.id, kind);
    EXPECT_EQ(e.blood + e.damage + e.exp + e.defense, 0) << kind;
  }
}

TEST_F(DataTest, EnemyFiguresChangeAfterLevels11And21) {
  struct Case {
    int kind, level;
    int damage, blood, defense;
  };
  // Past level 11 blood grows by 115 a level instead of 50; past level 21 it gains 100L more.
  const Case cases[] = {
      {0, 11, 177, 840, 220},   {0, 12, 191, 1735, 240},  {0, 21, 317, 2770, 420},
      {0, 22, 331, 5085, 440},  {20, 21, 175, 1900, 420}, {20, 22, 180, 4100, 440},
  };
  Data* d = Data::sharedData();
  d->isWushen = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " level " << c.level);
    d->m_CurLevel = c.level;
    EnemyInfo e = d->getEnemyInfo(c.kind);
    EXPECT_EQ(e.damage, c.damage);
    EXPECT_EQ(e.blood, c.blood);
    EXPECT_EQ(e.defense, c.defense);
  }
}

TEST_F(DataTest, HeroAndSkillFigures) {
  Data* d = Data::sharedData();
  HeroInfo h = d->getHeroInfo(1);
  EXPECT_EQ(h.level, 1);
  EXPECT_EQ(h.damage, 31);
  EXPECT_EQ(h.expToNext, 100);
  EXPECT_EQ(h.blood, 380);
  EXPECT_EQ(h.defense, 14);

  struct Case {
    int cls, id, index, cd, duration;
    bool isBuff;
  };
  // The index is 5 * class + id, so class 2, id 1 gives 11. Id 5 of class 0 must give -1:
  // unchecked, the formula would yield 5, the first skill of class 1. A duration does not make a
  // buff: class 1, id 3 lasts 5 and is none.
  const Case cases[] = {
      {0, 0, 0, 8, 0, false},  {0, 1, 1, 30, 8, true},  {0, 3, 3, 20, 0, false},
      {1, 1, 6, 30, 10, true}, {1, 3, 8, 30, 5, false}, {1, 4, 9, 40, 0, false},
      {2, 0, 10, 7, 0, false}, {2, 1, 11, 18, 8, true}, {2, 2, 12, 25, 5, false},
      {3, 0, -1, 0, 0, false}, {0, 5, -1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "skill " << c.cls << "," << c.id);
    SkillInfo s = d->getSkillInfo(c.cls, c.id);
    EXPECT_EQ(s.index, c.index);
    EXPECT_EQ(s.cd, c.cd);
    EXPECT_EQ(s.cdLeft, 0);
    EXPECT_EQ(s.duration, c.duration);
    EXPECT_EQ(s.isBuff, c.isBuff);
  }
}

TEST_F(DataTest, PictureNamesOfItems) {
  struct Case {
    int type, cls, id, kind;
    const char* name;
  };
  // The number in a name is often id + 1, but not in every table: weapon id 1 of class 2 has the
  // text picture jian6. Names therefore can't be computed from the id. The last rows step outside
  // the kinds, ids, types and classes in turn and expect an empty name.
  const Case cases[] = {
      {0, 2, 1, 2, "agt_jian6_txt.png"},
      {2, 1, 4, 0, "skill/d5skill.png"},
      {0, 0, 0, 0, "agt_bishou1.png"},
      {0, 1, 5, 0, "agt_dao6.png"},
      {0, 0, 0, 2, "agt_bishou1_txt.png"},
      {0, 1, 2, 2, "agt_dao2_txt.png"},
      {0, 0, 5, 2, "agt_bishou5_txt.png"},
      {1, 2, 5, 0, "agt_xie6.png"},
      {1, 0, 2, 2, "agt_yifu3_txt.png"},
      {1, 1, 1, 2, "agt_tou2_txt.png"},
      {0, 2, 5, 1, "title_j6.png"},
      {1, 1, 0, 1, "title_t1.png"},
      {2, 2, 4, 1, "title_sj5.png"},
      {2, 0, 0, 2, "agt_sb1.png"},
      {2, 2, 2, 0, "skill/j3skill.png"},
      {0, 0, 0, 3, ""},
      {2, 0, 5, 0, ""},
      {3, 0, 0, 0, ""},
      {0, -1, 0, 0, ""},
  };
  Data* d = Data::sharedData();
  for (const Case& c : cases) {
    EXPECT_EQ(d->getGoodsStr(c.type, c.cls, c.id, c.kind), c.name)
        << c.type << "," << c.cls << "," << c.id << " kind " << c.kind;
  }

  // Every item of the 51 has its own picture in each of the three tables.
  for (int kind : {0, 1, 2}) {
    // A set drops repeats, so two items sharing a picture would leave fewer than 3 * (6 + 6 + 5) =
    // 51 names.
    std::set<std::string> names;
    for (int type = 0; type < 3; ++type) {
      for (int id = 0; id < (type == 2 ? 5 : 6); ++id) {
        for (int cls = 0; cls < 3; ++cls) names.insert(d->getGoodsStr(type, cls, id, kind));
      }
    }
    EXPECT_EQ(names.size(), 51u) << "kind " << kind;
    // Needed beside the size check, since a single empty name would still count as one of the 51.
    EXPECT_EQ(names.count(""), 0u);
  }
}

TEST_F(DataTest, PictureNamesByGoodsIndex) {
  // The index form finds type, class and id through the loaded goods, so the table must be read
  // first.
  Data* d = loadedData();
  // Index 5 is type 0, id 1, class 2 and index 49 is type 2, id 4, class 1, the same items as the
  // first two rows of the test above.
  EXPECT_EQ(d->getGoodsStr(18 * 0 + 3 * 1 + 2, 2), "agt_jian6_txt.png");
  EXPECT_EQ(d->getGoodsStr(18 * 2 + 3 * 4 + 1, 0), "skill/d5skill.png");
  // The last goods index is 50, so 51 is the first one past the end.
  EXPECT_EQ(d->getGoodsStr(51, 0), "");
  EXPECT_EQ(d->getGoodsStr(-1, 1), "");
}

}  // namespace
