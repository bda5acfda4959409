/*
 * Writes one Data out as labelled lines in a fixed order: inventory, slots and skills, single
 * values, achievements and day counters, then the tables. It only reads through a const reference
 * and keeps nothing between calls, so strings taken before and after a save or reload can be
 * compared directly.
 */
#pragma once
// savedState: every saved field of Data, the inventory, the goods records' mirrors and the table
// sizes as text, so two states compare in one line and a difference shows which field it is.
#include <sstream>
#include <string>

#include "data/Data.h"

inline std::string savedState(const Data& d) {
  std::ostringstream s;
  // The count is printed beside the list, so a count that disagrees with the entries shows too.
  // Entries keep their order in myGoods: the same goods in another order give a different text.
  s << "goods " << d.myGoodsCount << ":";
  for (const MyGoodsInfo& g : d.myGoods)
    s << " {" << g.id << "," << g.number << "," << g.type << "}";
  s << "\nslots";
  for (int k = 0; k < 6; ++k) s << " " << d.equiment_used[k] << "/" << d.equiment_level[k];
  s << "\nskills";
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) s << " " << d.skill_used[i][j] << "/" << d.skill_level[i][j];
  }
  s << "\nweapon_id " << d.weapon_id << " music " << d.isMusic << " pool " << d.isPool
    << " vibration " << d.isVibration << " story " << d.view_story_index << " oneShop "
    << d.isOneShop << " oneGame " << d.isOneGame << " equip " << d.view_equip_index << " xue "
    << d.m_xue << " art " << d.m_CurArt << " all " << d.m_CurAll << " hurt " << d.m_CurHurt
    << " money " << d.m_CurMoney << " maxlevel " << d.m_Maxlevel << " maxwushen " << d.m_MaxWushen
    << " ex " << d.m_CurEx << " hero " << d.m_HeroLevel << " page " << d.myPageSize << " task "
    << d.isTask;
  s << "\nach";
  for (int flag : d.ach_enemys) s << " " << flag;
  s << " count " << d.ach_enemycount << " l20 " << d.ach_level20 << " l40 " << d.ach_level40
    << " money15 " << d.ach_money15 << " end " << d.ach_end << " kills " << d.enemyKillTotal;
  s << "\nday " << d.day_year << "-" << d.day_mon << "-" << d.day_day << " count " << d.day_count
    << " index " << d.day_index;
  s << "\nbuff " << d.buff_yao << " " << d.buff_hurt << " " << d.buff_defense << " " << d.buff_hp
    << " " << d.buff_relife;
  s << "\ntables " << d.mapInfos.size() << " " << d.goodsInfos.size() << " held/level:";
  // Records with both hold and level at zero are skipped. Record 7 with hold 1 and level 0 adds "
  // 7=1/0", so the index tells which record differs.
  for (size_t i = 0; i < d.goodsInfos.size(); ++i) {
    if (d.goodsInfos[i].hold || d.goodsInfos[i].level) {
      s << " " << i << "=" << d.goodsInfos[i].hold << "/" << d.goodsInfos[i].level;
    }
  }
  return s.str();
}

