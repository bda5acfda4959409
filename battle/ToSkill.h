#pragma once
// ToSkill: one cast skill on the field. Created when the hero's skill movement completes, it
// shows the skill's animation, strikes on fixed ticks of its 0.1 s clock or grants a buff, and
// removes itself when the animation (or a lasting skill's duration) ends. It lives in the
// fighters' layer, so its positions are field positions.
#include "engine/base/Ref.h"
#include "engine/core/Layer.h"

class GameEngine;
class Player;
struct SkillRecord;
namespace engine {
class Sprite;
}

namespace toskillkey {
constexpr const char* kClock = "frameSkill";
constexpr const char* kLasting = "updateSkill";
}  // namespace toskillkey

class ToSkill : public engine::LayerColor {
 public:
  static ToSkill* create();
  bool init() override;

  // The battle the skill is cast in, handed by it before initskill (null: a skill alone).
  void setBattle(GameEngine* battle) { battle_ = battle; }
  // Sets up skill s of weapon class w, cast by `hero` with the field scrolled to scrollX.
  void initskill(int w, int s, int duration, Player* hero, int scrollX);
  void frameSkill();   // every 0.1 s: the clock, strikes and the skill's own work
  void updateSkill();  // every 1.0 s for lasting skills
  void callback();     // the end: unlocks the skills, drops the sheet, removes the layer
  void skill24();      // sword 5's flashes
  engine::Rect getRect() const;  // the hit area

  int weapon = 0;
  int skillId = 0;
  int remaining = 0;
  int scrollX = 0;
  engine::RefPtr<Player> hero;  // held: the caster may leave the field before the skill ends
  float bonus = 0;
  int tick = 0;
  engine::Point anchor;
  engine::Point offset;
  int halfW = 0;
  int halfH = 0;
  bool hitsAll = false;
  bool followsHero = false;
  engine::Sprite* effect = nullptr;  // a child of this layer

  const char* typeName() const override { return "ToSkill"; }

 private:
  // That battle while it is on screen, else null.
  GameEngine* runningBattle() const;
  GameEngine* battle_ = nullptr;
  const SkillRecord* record_ = nullptr;
  bool ended_ = false;
};
