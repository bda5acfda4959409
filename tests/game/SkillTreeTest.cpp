// The skill tree by touch: placing into the empty slots first and then the chosen slot (an empty
// cell showing why it is empty), the swap
// surviving a reload, the upgrade prices (the fixed one of the fifth skill), the figures the
// battle uses, and a class change while an upgrade is on its way.
#include <climits>
#include <string>

#include "screens/ProgressionRules.h"
#include "screens/skills/SkillView.h"
#include "tests/game/ProgressionFixture.h"

namespace {

// Plays the skill screen by touch and checks the slots, levels and money in the shared Data.
// Skills are given to the bag before the view opens; select then marks a skill, and the use, swap
// or upgrade button acts on it. Calling reload before the checks shows that a result was saved and
// not just held in memory. Refusals and battle figures are also checked straight against the
// progression rules.
class SkillTreeTest : public ProgressionTest {
 protected:
  void give(int w, std::initializer_list<int> skills) {
    for (int s : skills) data->addGoods(goods(2, w, s));
  }
  // Touch begin selects; the tap's end lands on nothing.
  void select(SkillView* view, int s) { tap(view->skillIcons[s]); }
};

TEST_F(SkillTreeTest, ASkillGoesIntoTheEmptySlotFirstThenIntoTheChosenSlot) {
  give(0, {1, 2, 3});
  SkillView* view = open<SkillView>();
  EXPECT_EQ(data->skill_used[0][0], 0);
  EXPECT_FALSE(view->slotIcons[1]->isVisible());
  EXPECT_TRUE(view->slotHints[1]->isVisible()) << "an empty slot says so";
  EXPECT_FALSE(view->slotHints[0]->isVisible());
  EXPECT_TRUE(view->skillLocks[4]->isVisible()) << "a skill not owned shows the lock";
  EXPECT_FALSE(view->skillLocks[1]->isVisible());

  select(view, 1);
  tap(view->useBtn);
  EXPECT_EQ(data->skill_used[0][1], 1);
  EXPECT_TRUE(view->slotIcons[1]->isVisible());
  EXPECT_FALSE(view->slotHints[1]->isVisible());

  select(view, 2);
  tap(view->useBtn);
  EXPECT_EQ(data->skill_used[0][0], 2) << "both full: slot 0 until another is tapped";

  tap(view->slotIcons[1]);
  select(view, 3);
  tap(view->useBtn);
  EXPECT_EQ(data->skill_used[0][1], 3);

  tap(view->useBtn);
  EXPECT_NE(find<MyDialog>(), nullptr) << "d_t_skilling.png";
  dismissDialog();
  reload();
  EXPECT_EQ(data->skill_used[0][0], 2);
  EXPECT_EQ(data->skill_used[0][1], 3);
}

// Upgrade's area grows 50 to the left, over the right end of wear's picture: a finger there is
// on wear, which shows pressed and places the skill; upgrade neither shows pressed nor pays.
TEST_F(SkillTreeTest, AFingerOnWearsPictureUnderUpgradesGrownAreaPressesWear) {
  give(0, {1});
  data->m_CurMoney = 100000;
  SkillView* view = open<SkillView>();
  select(view, 1);
  const engine::Rect wear = view->useBtn->worldBoundingBox();
  const engine::Rect upgrade = view->upgradeBtn->worldBoundingBox();
  const engine::Point p(wear.getMaxX() - 2, wear.getMidY());
  ASSERT_GT(p.x, upgrade.getMinX() - 50 * data->scale) << "the point is in upgrade's area too";
  touchDown(0, p);
  step();
  EXPECT_EQ(view->useBtn->resourceName(), "equipment_used.png");
  EXPECT_EQ(view->upgradeBtn->resourceName(), "equipment_update.png");
  touchUp(0, p);
  step(75);
  EXPECT_EQ(data->skill_used[0][1], 1);
  EXPECT_EQ(data->m_CurMoney, 100000);
  EXPECT_EQ(info(goods(2, 0, 1)).level, 0);
}

TEST_F(SkillTreeTest, AnUnownedSkillIsNotPlaced) {
  SkillView* view = open<SkillView>();
  tap(view->classTabs[1]);
  // The slot is emptied first, so the refusal can only come from the skill not being owned.
  data->skill_used[1][0] = -1;
  EXPECT_EQ(progression::placeSkill(*data, 1, 3, 0), progression::PlaceResult::refused);
  EXPECT_EQ(data->skill_used[1][0], -1);
}

TEST_F(SkillTreeTest, ASwapSurvivesAReload) {
  give(2, {4});
  data->m_CurMoney = 100000;
  data->updateGoods(goods(2, 2, 4), 2);
  SkillView* view = open<SkillView>();
  tap(view->classTabs[2]);
  select(view, 4);
  tap(view->useBtn);
  // Skill 4 went into the empty slot 1. The swap moves it to slot 0, and its level of 2 must move
  // with it.
  tap(view->swapBtn);
  EXPECT_EQ(data->skill_used[2][0], 4);
  reload();
  EXPECT_EQ(data->skill_used[2][0], 4);
  EXPECT_EQ(data->skill_level[2][0], 2);
  EXPECT_EQ(data->skill_used[2][1], 0);
  EXPECT_EQ(data->skill_level[2][1], 0);
}

TEST_F(SkillTreeTest, TheFifthSkillCostsAFixedPriceAndStopsAtTheTop) {
  give(1, {4});
  data->m_CurMoney = 100000;
  SkillView* view = open<SkillView>();
  tap(view->classTabs[1]);
  select(view, 4);
  for (int level = 0; level < 4; ++level) {
    EXPECT_EQ(view->priceNumber->getValue(), 600 + 100 * level);
    const int before = data->m_CurMoney;
    tap(view->upgradeBtn);
    // The upgrade takes effect some frames after the tap, so the money and level are read only
    // once it has landed.
    step(75);
    EXPECT_EQ(before - data->m_CurMoney, 600 + 100 * level);
    EXPECT_EQ(info(goods(2, 1, 4)).level, level + 1);
  }
  // A fifth tap at level 4 must cost nothing, so the total stays at 3000.
  tap(view->upgradeBtn);
  dismissDialog();  // "d_t_maxupdate.png"
  EXPECT_EQ(100000 - data->m_CurMoney, 600 + 700 + 800 + 900);
}

TEST_F(SkillTreeTest, OtherSkillsCostTheirNextLevelAndAClassChangeKeepsTheTappedOne) {
  data->m_CurMoney = 100000;
  SkillView* view = open<SkillView>();
  const int skill = goods(2, 0, 0);
  // The skill is at level 0, so the price is the gold figure of level 1.
  const int price = info(skill).figuresAt(1).gold;
  EXPECT_EQ(view->priceNumber->getValue(), price);
  tap(view->upgradeBtn);
  // The class changes before the upgrade lands. It must still reach the skill that was tapped, not
  // the same skill of the class now shown.
  tap(view->classTabs[2]);
  step(75);
  EXPECT_EQ(info(skill).level, 1);
  EXPECT_EQ(info(goods(2, 2, 0)).level, 0);
  EXPECT_EQ(100000 - data->m_CurMoney, price);
}

// The figures are what the battle applies: the dagger's buff heals, the blade's defends.
TEST_F(SkillTreeTest, TheFiguresShownAreTheBattles) {
  struct Case {
    int w, s, level;
    const char* label;
    int value;
  };
  // The same skill number differs by class: at level 2, skill 1 gives 400 for class 0 but 40 for
  // class 1.
  const Case cases[] = {{0, 1, 2, "Util/txt_hp.png", 400},
                        {1, 1, 2, "Util/txt_fangyu.png", 40},
                        {2, 1, 0, "Util/txt_gongji.png", 20},
                        {1, 3, 1, "Util/txt_mofa.png", 90 + 51 + 5}};
  for (const Case& c : cases) {
    const progression::SkillFigure f = progression::skillFigure(c.w, c.s, c.level);
    EXPECT_STREQ(f.label, c.label) << c.w << "/" << c.s;
    EXPECT_EQ(f.value, c.value) << c.w << "/" << c.s;
  }
  give(0, {1});
  // Matches the first row above, so the view must show the same 400 as the rule.
  data->updateGoods(goods(2, 0, 1), 2);
  SkillView* view = open<SkillView>();
  select(view, 1);
  EXPECT_EQ(view->figureNumber->getValue(), 400);
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

// A level saved past the top (a hand-edited save) loads as the top: the tree shows the top
// level's figure and picture, and the upgrade takes nothing.
TEST_F(SkillTreeTest, ASkillLevelSavedPastTheTopShowsTheTop) {
  give(0, {1});
  data->m_CurMoney = 100000;
  data->setDate();
  const int skill = goods(2, 0, 1);
  for (size_t i = 0; i < data->myGoods.size(); ++i) {
    if (data->myGoods[i].id == skill) {
      engine::KeyValueStore::shared().setIntegerForKey("MyGoodsType" + std::to_string(i), INT_MAX);
    }
  }
  reload();
  EXPECT_EQ(info(skill).level, progression::kMaxLevel);
  SkillView* view = open<SkillView>();
  select(view, 1);
  EXPECT_EQ(view->figureNumber->getValue(), 200 + 100 * progression::kMaxLevel);  // the heal
  EXPECT_EQ(view->levelImage->resourceName(), "Util/txt_level5.png");
  tap(view->upgradeBtn);
  dismissDialog();  // "d_t_maxupdate.png"
  EXPECT_EQ(data->m_CurMoney, 100000);
  EXPECT_EQ(info(skill).level, progression::kMaxLevel);
}

}  // namespace
