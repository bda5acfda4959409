/*
 * Keeps the skills' fixed data in one constant table and hands out pointers into it. A caller
 * first looks up a record by class and skill, then uses that record to format the names of its
 * animation frames. The rows must stay in class order, five to a class, because position alone
 * ties a row to its skill.
 */
#include "data/SkillTable.h"

#include <cstdio>

#include "engine/base/Log.h"

namespace {

using A = SkillAnchor;
using W = SkillWork;

// Index w × 5 + s.
const SkillRecord kSkills[kSkillClasses * kSkillsPerClass] = {
    // dagger
    {"skill/jn_b_00.plist", "jn_b_00_%02d.png", 0, 15, "Music/mp3/skill_d1.mp3", 300, 300,
     A::target, 300, true, false, {5}, W::none},
    {"skill/jn_b_01.plist", "jn_b_01_%02d.png", 0, 18, "Music/mp3/skill_buff.mp3", 300, 300,
     A::hero, 40, false, false, {}, W::heal},
    {"skill/jn_b_02.plist", "jn_b_02_%02d.png", 0, 12, "Music/mp3/skill_d3.mp3", 300, 300,
     A::target, 80, false, false, {3, 7}, W::sinkAndDrop},
    {"skill/jn_b_03.plist", "jn_b_03_%02d.png", 0, 15, "Music/mp3/skill_d4.mp3", 500, 500,
     A::target, 40, true, false, {3, 6, 9}, W::none},
    {"skill/jn_b_04.plist", "jn_b_04_%02d.png", 0, 20, "Music/mp3/skill_d5.mp3", 4000, 1600,
     A::screen, 0, true, false, {3, 6, 9, 12}, W::none},
    // blade
    {"skill/earth_bullet1_effect.plist", "earth_bullet1_effect_%d.png", 1, 10,
     "Music/mp3/skill_t1.mp3", 500, 200, A::heroAhead, -40, true, true, {5}, W::rollForward},
    {"skill/jn_t_01.plist", "jn_t_01_%02d.png", 0, 14, "Music/mp3/skill_buff.mp3", 300, 300,
     A::hero, 40, false, false, {}, W::defenseBuff},
    {"skill/jn_t_02.plist", "jn_t_02_%02d.png", 0, 22, "Music/mp3/skill_t3.mp3", 300, 300,
     A::target, -50, false, false, {3, 6}, W::none},
    {"skill/jn_t_03.plist", "jn_t_03_%02d.png", 0, 18, "Music/mp3/skill_d3.mp3", 300, 300,
     A::target, -30, true, false, {3, 6}, W::none},
    {"skill/jn_t_04.plist", "jn_t_04_%02d.png", 0, 18, "Music/mp3/skill_t5.mp3", 4000, 1600,
     A::screen, 0, true, false, {3, 6, 9, 12}, W::none},
    // sword
    {"skill/jn_j_00.plist", "jn_j_00_%02d.png", 0, 6, "Music/mp3/skill_j1.mp3", 600, 400,
     A::target, 150, true, false, {3}, W::none},
    {"skill/jn_j_01.plist", "jn_j_01_%02d.png", 0, 17, "Music/mp3/skill_buff.mp3", 300, 300,
     A::hero, 40, false, false, {}, W::attackBuff},
    {"skill/jn_j_02.plist", "jn_j_02_%02d.png", 0, 23, "Music/mp3/skill_j3.mp3", 700, 700,
     A::target, -30, true, false, {3, 7}, W::none},
    {"skill/ice_wind_cast2_effect.plist", "ice_wind_cast2_effect_%d.png", 1, 23,
     "Music/mp3/skill_j4.mp3", 600, 400, A::heroInField, 0, true, true, {3, 6, 9}, W::none},
    {"skill/eff.33.plist", "eff.33.%d", 0, 7, "Music/mp3/skill_j5.mp3", 2500, 2500, A::target,
     -100, true, true, {3, 4, 5, 6}, W::flashes},
};

}  // namespace

// The pointer refers to static storage, so it stays valid for the whole run and must not be freed.
// Callers have to handle null, as skillBonus does.
const SkillRecord* skillRecord(int w, int s) {
  // Both indexes are checked separately: class 0 with skill 5 would otherwise land on the first
  // blade record.
  if (w < 0 || w >= kSkillClasses || s < 0 || s >= kSkillsPerClass) {
    ENGINE_WARN("skillRecord: no skill %d of class %d", s, w);
    return nullptr;
  }
  // Class 1, skill 3 is row 1 * 5 + 3 = 8, the jn_t_03 record.
  return &kSkills[w * kSkillsPerClass + s];
}

// Returns true only when the whole name fits in out. When i is out of range or outSize is not
// positive, out is left untouched.
bool skillFrameName(const SkillRecord& r, int i, char* out, int outSize) {
  if (i < 0 || i >= r.frameCount || outSize <= 0) return false;
  // i counts from 0 whatever the sheet's own numbering: with firstFrame 1 and ten frames, i = 9
  // gives earth_bullet1_effect_10.png.
  const int n = std::snprintf(out, static_cast<size_t>(outSize), r.frameFormat, r.firstFrame + i);
  // snprintf returns the length the full name needs, without the terminator, so n equal to outSize
  // already means a cut name. A 14-character name needs a buffer of 15.
  return n > 0 && n < outSize;
}
