#pragma once
// The bot's hands in a battle. It reads what the battle shows (the fighters' places and blood,
// the cooldown pictures, the potion count) and presses the on-screen controls with its fingers:
// the stick to walk to the nearest enemy along the depth line, the attack held while one is in
// reach, skills when they have recharged and an enemy is near, the potion at low blood, and the
// buff guide's circle when the battle offers it.
#include <vector>

#include "autoplay/Gestures.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"

class GameEngine;
class Role;

namespace autoplay {

// What the brain saw of one battle, for the report.
struct BattleTally {
  long long damageDealt = 0;
  long long damageTaken = 0;
  int potionsUsed = 0;
};

class BattleBrain {
 public:
  // One frame's look at the battle and the presses it calls for.
  void think(GameEngine& battle, Gestures& fingers, BattleTally& tally);
  // Lifts every finger the brain holds (a screen came over the battle, or it ended).
  void letGo(Gestures& fingers);
  // A new battle (or a restart in the same layer): forget what the last one looked like.
  void reset();

 private:
  void steer(GameEngine& battle, Gestures& fingers, engine::Point offset);
  void holdAttack(GameEngine& battle, Gestures& fingers, bool hold);
  bool useButtons(GameEngine& battle, Gestures& fingers, float nearest);
  void watch(GameEngine& battle, BattleTally& tally);

  bool stickDown_ = false;
  engine::Point stickAt_;
  int stillKnob_ = 0;  // frames the knob has stayed at rest under the bot's finger
  bool attackDown_ = false;
  int buttonWait_ = 0;  // frames until the next button tap
  int tapWait_ = 0;     // frames until the next tap away of a picture or a line
  int lastHeroBlood_ = -1;
  int lastPotions_ = -1;
  // The enemies' blood as last seen, to count the damage dealt (held, so a fighter removed since
  // is never mistaken for a new one at the same address).
  struct Seen {
    engine::RefPtr<engine::Node> role;
    int blood;
  };
  std::vector<Seen> seen_;
};

}  // namespace autoplay
