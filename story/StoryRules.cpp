/*
 * Keeps the table of intro panels and writes the starting equipment straight into Data: slots,
 * levels and bag entries.
 */
#include "story/StoryRules.h"

#include <algorithm>

#include "data/Data.h"
#include "engine/base/Log.h"

namespace story {

namespace {
constexpr StoryPanel kPanels[kPanelCount] = {
    {"bg/story1.png", "Util/story_text1.png"},
    {"bg/story2.png", "Util/story_text2.png"},
    {"bg/story3.png", nullptr},
    {"bg/story4.png", "Util/story_text3.png"},
};
constexpr int kWeapon = 0;
constexpr int kSkill = 2;
}  // namespace

const StoryPanel& storyPanel(int index) {
  // The index is replaced before the table is read, so a finished intro's index of 4 gives panel 0
  // instead of reading past the end.
  if (index < 0 || index >= kPanelCount) index = 0;
  return kPanels[index];
}

void giveStartingEquipment(Data& data) {
  for (int w = 0; w < 3; ++w) {
    data.skill_used[w][0] = 0;
    data.skill_level[w][0] = 0;
  }
  // k is the class; the first id in its weapon row goes into the class's own equipment slot at
  // level 0.
  for (int k = 0; k < 3; ++k) {
    const int weapon = data.onlyId[kWeapon][k][0];
    data.equiment_used[k] = weapon;
    data.equiment_level[k] = 0;
    data.setGoodsInfohold(weapon, 1);
    data.setGoodsInfolevel(weapon, 0);
  }
  for (int k = 0; k < 3; ++k) {
    const int skill = data.onlyId[kSkill][k][0];
    // Checked before anything is stored, so a class without a valid skill is passed over while the
    // others still get theirs.
    if (skill < 0 || static_cast<size_t>(skill) >= data.goodsInfos.size()) {
      ENGINE_WARN("story: the item table has no first skill of class %d; not given", k);
      continue;
    }
    // The first start already gave these; a second entry would lose its upgrades on the next load.
    const bool held = std::any_of(data.myGoods.begin(), data.myGoods.end(),
                                  [skill](const MyGoodsInfo& g) { return g.id == skill; });
    if (held) continue;
    MyGoodsInfo entry;
    entry.id = skill;
    entry.number = 1;
    entry.type = 0;
    data.myGoods.push_back(entry);
    // Kept in step with the entry just pushed to myGoods.
    data.myGoodsCount += 1;
    data.setGoodsInfohold(skill, 1);
    data.setGoodsInfolevel(skill, 0);
  }
}

}  // namespace story
