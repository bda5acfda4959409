// The battle's moving pictures in the generated tree: every enemy and boss type's frames under the
// prefixes, naming rules and counts the battle asks for, standing where the battle expects the
// feet; the skill, hit and death effects under their namings; frames that change from one to the
// next; and the hero's and the boss intro's armatures timed and shaped as the battle needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/EnemyKinds.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/Texture2D.h"
#include "engine/media/Armature.h"
#include "tests/support/Headless.h"

namespace {

using engine::FileUtils;
using engine::SpriteFrameCache;

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

class BattleContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::getInstance().setAssetRoot(contentDir());
    SpriteFrameCache::getInstance().removeAll();
  }
  void TearDown() override {
    SpriteFrameCache::getInstance().removeAll();
    engine::AutoreleasePool::instance().drain();
  }

  // A frame of the sheets added so far, cut out of its sheet's picture; empty when missing.
  Picture frame(const std::string& name) {
    Picture out;
    engine::SpriteFrame* f = SpriteFrameCache::getInstance().spriteFrameByName(name);
    if (!f || !f->getTexture()) return out;
    const Picture* sheet = sheetPicture(f->getTexture()->getKey());
    if (!sheet) return out;
    const engine::Rect r = f->getRect();
    out.w = static_cast<int>(r.size.width);
    out.h = static_cast<int>(r.size.height);
    out.rgba.resize(static_cast<size_t>(out.w) * out.h * 4);
    for (int y = 0; y < out.h; ++y) {
      std::copy_n(sheet->at(static_cast<int>(r.origin.x), static_cast<int>(r.origin.y) + y), out.w * 4,
                  &out.rgba[static_cast<size_t>(y) * out.w * 4]);
    }
    return out;
  }

  // Pixels that visibly differ between two frames of one size.
  static int changedPixels(const Picture& a, const Picture& b) {
    int changed = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
      for (int c = 0; c < 4; ++c) {
        if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 24) {
          ++changed;
          break;
        }
      }
    }
    return changed;
  }

  // The lowest row (from the top) holding a solid pixel: a figure's soles (shadows are faint).
  static int lowestSolidRow(const Picture& p) {
    for (int y = p.h - 1; y >= 0; --y) {
      for (int x = 0; x < p.w; ++x) {
        if (p.at(x, y)[3] > 160) return y;
      }
    }
    return -1;
  }

  static std::string name(const char* format, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
  }

 private:
  // Sheets are big: each is decoded once for all the tests.
  static const Picture* sheetPicture(const std::string& key) {
    static std::map<std::string, Picture> sheets;
    auto it = sheets.find(key);
    if (it == sheets.end()) {
      Picture sheet;
      auto data = FileUtils::getInstance().getFileData(key);
      if (!data || !engine::decodeImage(*data, sheet.w, sheet.h, sheet.rgba)) return nullptr;
      it = sheets.emplace(key, std::move(sheet)).first;
    }
    return &it->second;
  }
};

// How the drawings on each enemy sheet stand: the generator draws every body the same height on
// its sheet, and a flyer above its place.
struct SheetBody {
  const char* sheet;
  int halfHeight;  // the feet lie this far below the body's centre (the frame's centre)
  bool flies;      // hovers above its feet's place
};

const SheetBody kSheetBodies[] = {
    {"Plist/enemy1.plist", 100, false},   {"Plist/enemy2.plist", 80, false},
    {"Plist/enemy3.plist", 110, false},   {"Plist/enemy4.plist", 95, false},
    {"Plist/enemy5.plist", 75, true},     {"Plist/enemy8.plist", 80, false},
    {"Plist/enemy9.plist", 140, false},   {"Plist/enemy11.plist", 120, false},
    {"Plist/enemy13.plist", 100, false},  {"Plist/boss1.plist", 75, true},
    {"Plist/cm.1505.plist", 75, true},    {"Plist/cm.1106.0.plist", 100, false},
    {"Plist/boss2.plist", 180, false},
};

// The enemy looks as the battle builds them, from its own table of kinds: one entry for each
// distinct look, with the kinds that share it.
struct Fighter {
  std::string types;
  std::vector<std::string> plists;
  std::vector<std::string> frames[3];  // idle, move, attack
  const SheetBody* body;
};

std::vector<Fighter> fightersOfTheGame() {
  std::vector<Fighter> out;
  std::map<std::string, size_t> byLook;
  for (int type = 0; type < kEnemyKindCount; ++type) {
    const EnemyKind& kind = enemyKind(type);
    if (kind.sheets[0] == nullptr) continue;  // kinds without a look
    std::string look = std::string(kind.sheets[0]) + (kind.sheets[1] ? kind.sheets[1] : "");
    Fighter f;
    const char* prefixes[3] = {kind.idlePrefix, kind.movePrefix, kind.attackPrefix};
    const int counts[3] = {kind.idleFrames, kind.moveFrames, kind.attackFrames};
    for (int a = 0; a < 3; ++a) {
      f.frames[a] = enemyFrameNames(prefixes[a], kind.naming, counts[a]);
      look.append("|").append(prefixes[a]).append(std::to_string(counts[a]));
    }
    if (auto it = byLook.find(look); it != byLook.end()) {
      std::string& types = out[it->second].types;
      types += ' ';
      types += std::to_string(type);
      continue;
    }
    f.types = std::to_string(type);
    for (const char* sheet : kind.sheets) {
      if (sheet != nullptr) f.plists.emplace_back(sheet);
    }
    f.body = nullptr;
    for (const SheetBody& b : kSheetBodies) {
      if (f.plists[0] == b.sheet) f.body = &b;
    }
    byLook.emplace(look, out.size());
    out.push_back(std::move(f));
  }
  return out;
}

TEST_F(BattleContentTest, EveryEnemyTypeFindsItsFramesAndStandsOnItsFeet) {
  const std::vector<Fighter> fighters = fightersOfTheGame();
  ASSERT_FALSE(fighters.empty());
  for (const Fighter& f : fighters) {
    SCOPED_TRACE(std::string("types ") + f.types);
    ASSERT_NE(f.body, nullptr) << f.plists[0] << ": a sheet the generator does not draw";
    SpriteFrameCache::getInstance().removeAll();
    for (const std::string& plist : f.plists) {
      ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist)) << plist;
    }
    const Picture first = frame(f.frames[0][0]);
    ASSERT_GT(first.w, 0) << f.frames[0][0];
    for (int a = 0; a < 3; ++a) {
      for (const std::string& name : f.frames[a]) {
        const Picture p = frame(name);
        // One size for all: the battle places the body by the frame's centre.
        EXPECT_EQ(p.w, first.w) << name;
        EXPECT_EQ(p.h, first.h) << name;
      }
    }
    const int ground = first.h / 2 + f.body->halfHeight, soles = lowestSolidRow(first);
    if (f.body->flies) {
      EXPECT_LT(soles, ground) << "a flyer hovers above its place";
      EXPECT_GT(soles, ground - 90) << "but not out of reach";
    } else {
      EXPECT_NEAR(soles, ground, 6) << "the feet stand halfHeight below the centre";
    }
  }
}

TEST_F(BattleContentTest, FightersChangePoseFromFrameToFrame) {
  for (const Fighter& f : fightersOfTheGame()) {
    SpriteFrameCache::getInstance().removeAll();
    for (const std::string& plist : f.plists) SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist);
    for (int a = 0; a < 3; ++a) {
      const std::vector<std::string>& names = f.frames[a];
      for (size_t i = 1; i < names.size(); ++i) {
        EXPECT_GT(changedPixels(frame(names[i - 1]), frame(names[i])), 40)
            << names[i - 1] << " and " << names[i] << " look the same";
      }
    }
  }
}

// Effect frames by sheet, with the namings the battle and the buff panel use.
struct EffectFrames {
  const char* plist;
  const char* format;
  int first, count;
};

const EffectFrames kEffects[] = {
    {"skill/jn_b_00.plist", "jn_b_00_%02d.png", 0, 15},
    {"skill/jn_b_01.plist", "jn_b_01_%02d.png", 0, 18},
    {"skill/jn_b_02.plist", "jn_b_02_%02d.png", 0, 12},
    {"skill/jn_b_03.plist", "jn_b_03_%02d.png", 0, 15},
    {"skill/jn_b_04.plist", "jn_b_04_%02d.png", 0, 20},
    {"skill/earth_bullet1_effect.plist", "earth_bullet1_effect_%d.png", 1, 10},
    {"skill/jn_t_01.plist", "jn_t_01_%02d.png", 0, 14},
    {"skill/jn_t_02.plist", "jn_t_02_%02d.png", 0, 22},
    {"skill/jn_t_03.plist", "jn_t_03_%02d.png", 0, 18},
    {"skill/jn_t_04.plist", "jn_t_04_%02d.png", 0, 18},
    {"skill/jn_j_00.plist", "jn_j_00_%02d.png", 0, 6},
    {"skill/jn_j_01.plist", "jn_j_01_%02d.png", 0, 17},
    {"skill/jn_j_02.plist", "jn_j_02_%02d.png", 0, 23},
    {"skill/ice_wind_cast2_effect.plist", "ice_wind_cast2_effect_%d.png", 1, 23},
    {"skill/eff.33.plist", "eff.33.%d", 0, 7},
    {"ui_plist/Image_vfx_stop.plist", "vfx_att%d.png", 0, 4},
    {"ui_plist/Image_vfx_stop.plist", "vfx_art%d.png", 0, 4},
    {"ui_plist/Image_vfx_stop.plist", "vfx_sw%d.png", 0, 8},
    {"ui_plist/buff.plist", "buff_vfx%d.png", 0, 4},
};

TEST_F(BattleContentTest, EffectsSitInTheirSheetsAndMove) {
  for (const EffectFrames& e : kEffects) {
    SCOPED_TRACE(e.plist);
    SpriteFrameCache::getInstance().removeAll();
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(e.plist));
    Picture prev;
    for (int n = e.first; n < e.first + e.count; ++n) {
      const Picture p = frame(name(e.format, n));
      ASSERT_GT(p.w, 0) << name(e.format, n) << " is not in its sheet";
      if (n > e.first) {
        EXPECT_GT(changedPixels(prev, p), 20) << name(e.format, n) << " repeats the frame before it";
      }
      prev = p;
    }
  }
}

class ArmatureContentTest : public BattleContentTest {
 protected:
  std::shared_ptr<const engine::ArmatureData> load(const char* base, const char* exportFile,
                                                   const char* armature) {
    auto& mgr = engine::ArmatureDataManager::getInstance();
    EXPECT_TRUE(mgr.addArmatureFileInfo(std::string(base) + ".png", std::string(base) + ".plist",
                                        exportFile));
    return mgr.getArmatureData(armature);
  }
};

TEST_F(ArmatureContentTest, HeroMovementsAreTimedAndArmedForTheirClass) {
  auto hero = load("Xml/juesedonghua010", "Xml/juesedonghua01.ExportJson", "juesedonghua01");
  ASSERT_TRUE(hero);
  const char* weapons[3] = {"dagger", "blade", "sword"};
  const char letters[3] = {'b', 't', 'j'};
  for (const engine::MovementData& m : hero->movements) {
    SCOPED_TRACE(m.name);
    ASSERT_EQ(m.name.size(), 5u);
    const double seconds = static_cast<double>(m.duration) / m.frameRate;
    switch (m.name[2]) {
      case 'g':  // the blow lands when a swing completes, so it must not loop
        EXPECT_FALSE(m.loop);
        EXPECT_GE(seconds, 0.3);
        EXPECT_LE(seconds, 0.4 + 1e-6);
        break;
      case 's':  // the skill's effect starts when its cast completes
        EXPECT_FALSE(m.loop);
        EXPECT_NEAR(seconds, 0.6, 0.05);
        break;
      default:  // idle and walk go on until the battle plays something else
        EXPECT_TRUE(m.loop);
    }
    // The class's own weapon shows on every keyframe, the other two never.
    const int cls = static_cast<int>(std::find(letters, letters + 3, m.name[1]) - letters);
    ASSERT_LT(cls, 3);
    for (int w = 0; w < 3; ++w) {
      const int bone = hero->boneIndex(weapons[w]);
      ASSERT_GE(bone, 0) << weapons[w];
      ASSERT_FALSE(m.tracks[bone].empty()) << weapons[w];
      for (const engine::KeyframeData& k : m.tracks[bone]) {
        EXPECT_EQ(k.pose.opacity, w == cls ? 255.f : 0.f) << weapons[w] << " at frame " << k.frame;
      }
    }
  }
  // Every bone's picture is in the armature's sheet.
  for (const engine::BoneData& b : hero->bones) {
    if (!b.display.empty()) {
      EXPECT_TRUE(SpriteFrameCache::getInstance().spriteFrameByName(b.display)) << b.display;
    }
  }
}

TEST_F(ArmatureContentTest, TheHeroStandsOnTheEnemiesGroundLine) {
  ASSERT_TRUE(load("Xml/juesedonghua010", "Xml/juesedonghua01.ExportJson", "juesedonghua01"));
  engine::Armature* hero = engine::Armature::create("juesedonghua01");
  ASSERT_NE(hero, nullptr);
  // The battle puts the armature's origin at the middle of the hero's body, 75 above the feet,
  // where enemies bring their feet level with the hero's. (The box takes in the parts' clear
  // margins, a few pixels below the soles.)
  EXPECT_NEAR(hero->getRestBounds().origin.y, -75, 8);
}

TEST_F(ArmatureContentTest, TheBossIntroLoopsLongEnoughForTheBossToStepOut) {
  auto intro = load("Xml/Boss_tx0010", "Xml/Boss_tx001.ExportJson", "Boss_tx001");
  ASSERT_TRUE(intro);
  ASSERT_FALSE(intro->movements.empty());
  const engine::MovementData& m = intro->movements[0];
  // The battle removes the intro on its first loop and brings the boss 1.2 s after it starts.
  EXPECT_TRUE(m.loop);
  EXPECT_GE(m.duration / m.frameRate, 1.2);
}

}  // namespace
