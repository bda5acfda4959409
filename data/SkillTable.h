#pragma once
// The fifteen hero skills (three weapon classes by five) as one table of records: the effect's
// sheet and frames, its sound, hit area, where it is placed, the ticks of the 0.1 s skill clock on
// which it strikes and the extra work of its clock. Cooldowns, durations and the buff flag are the
// fixed skill figures of Data::getSkillInfo; the amounts and areas are in SkillRules.h.
#include <array>

// Where a skill's effect and hit area are placed.
enum class SkillAnchor : int {
  target,       // a visible enemy chosen by GameEngine::getEnemyPos(0), else the screen centre
  hero,         // on the hero (the buffs follow him)
  screen,       // the visible screen's centre at the cast: the whole visible battle
  heroAhead,    // 340 units in front of the hero
  heroInField,  // on the hero, pulled back inside the field near its ends
};

// What a skill's clock does besides striking.
enum class SkillWork : int {
  none,
  heal,          // dagger 2: the battle's heal pool, at the start
  sinkAndDrop,   // dagger 3: the picture drops on ticks 2-5; the layer sinks on its strikes
  rollForward,   // blade 1: the picture rolls forward, slowing each tick
  defenseBuff,   // blade 2: the hero's defBonus on tick 3, for 10 s
  attackBuff,    // sword 2: the hero's atkBonus on tick 3, for 5 s
  flashes,       // sword 5: four flashes rain over the screen every tick
};

struct SkillRecord {
  const char* sheet;        // sprite sheet loaded for the effect
  const char* frameFormat;  // printf format of the frame names, taking the frame number
  int firstFrame;           // number of the first frame
  int frameCount;
  const char* sound;
  int hitWidth, hitHeight;  // full hit area in design units
  SkillAnchor anchor;
  int offsetY;              // the picture's height above the anchor, design units
  bool hitsAll;             // strikes every enemy in the area, otherwise only the first found
  bool mirrorsLeft;         // the picture is mirrored when the hero faces left
  std::array<int, 4> strikeTicks;  // ticks of the skill clock that strike; 0 ends the list
  SkillWork work;
};

constexpr int kSkillClasses = 3;
constexpr int kSkillsPerClass = 5;
constexpr int kSkillSlots = 3;
// The skill clock counts 1..14 then 0, one tick per 0.1 s, so a lasting skill strikes every 1.5 s.
constexpr int kSkillTickMax = 14;
constexpr float kSkillTick = 0.1f;
// The frames of the sword 5 flashes: "eff.33.%d", 0..5.
constexpr int kFlashFrames = 6;
constexpr int kFlashesPerTick = 4;
// Casting locks the skill buttons for this long.
constexpr float kSkillLock = 3.0f;
// The potion's cooldown in seconds, and the value curSkill takes when it is drunk.
constexpr int kPotionCooldown = 5;
constexpr int kPotionSkill = 5;

// The record of weapon class w, skill s; null (logged) outside 3 × 5.
const SkillRecord* skillRecord(int w, int s);
// The record's frame name for frame i (0-based within the record's frames).
bool skillFrameName(const SkillRecord& r, int i, char* out, int outSize);
