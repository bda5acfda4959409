#pragma once
// BuffView: the panel the battle opens over a running fight to sell a damage multiplier
// (m_CurArt) for the rest of the battle, in three tiers. It pauses the enemies while it is up;
// buying plays a short effect, shows the tier's icon on the battle's controls, resumes the
// enemies and closes. In the buff guide the top tier is given for free.
//
//   the panel  BuffView (its tiers are in data/BuffTiers.h)
#include <array>

#include "data/BattleScreens.h"
#include "data/BuffTiers.h"
#include "widgets/ScreenLayer.h"

namespace engine {
class LabelBMFont;
class Sprite;
}

class BattleLink;
class GuideCaption;

// Claims every touch: the battle under it gets none while it is up.
class BuffView : public ScreenLayer {
 public:
  // Over `battle`, whose link it keeps (the services' running battle when null).
  static BuffView* create(BattleLink* battle = nullptr);
  bool initWith(BattleLink* battle);
  bool init() override;
  // The tiers on offer, then the close button (the back key's). In the guide only the free
  // tier; while the effect plays, one inert area, so keys reach neither the panel nor the battle.
  void focusTargets(std::vector<FocusTarget>& out) const override;

  // Shows the chosen tier's look and runs the closing effect.
  void toBuff();
  // Resumes the enemies, saves and removes the panel; runs once.
  void callback();

  // The pictures the player presses (tests find them here).
  std::array<engine::Sprite*, kBuffTiers> tierButtons{};
  engine::Sprite* closeButton = nullptr;
  engine::Sprite* guideCircle = nullptr;
  engine::Sprite* guideArrow = nullptr;
  GuideCaption* guideCaption = nullptr;  // in the guide: what to press, in words
  engine::LabelBMFont* freeLabel = nullptr;  // in the guide: the free tier's card says free
  engine::Sprite* title = nullptr;
  engine::Sprite* effect = nullptr;
  engine::Node* panel = nullptr;
  // A purchase or the close has begun: the panel takes no more touches.
  bool isClosing = false;
  bool isGuide = false;  // opened by the buff guide

  const char* typeName() const override { return "BuffView"; }

 private:
  BattleLink* battle_ = nullptr;  // the battle under it, or null
  void initButtons();
  // A tier's button: buys it when the money is there (the guide's tier is free).
  void buy(int tier);
  void takeGuideTier();
  bool returned_ = false;
};
