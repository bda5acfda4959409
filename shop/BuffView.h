#pragma once
// BuffView: the panel the battle opens over a running fight to sell a damage multiplier
// (m_CurArt) for the rest of the battle, in three tiers. It pauses the enemies while it is up;
// buying plays a short effect, shows the tier's icon on the battle's controls, resumes the
// enemies and closes. In the buff guide the top tier is given for free.
//
//   rules      BuffTier, buffTier, isTierOffered, isTierSold, tierOfArt
//   the panel  BuffView
#include <array>

#include "engine/core/Layer.h"
#include "widgets/Focus.h"

namespace engine {
class Sprite;
}

// One tier of the multiplier.
struct BuffTier {
  int price;
  float art;         // m_CurArt after buying
  float offerBelow;  // offered while m_CurArt is below this
  float soldFrom;    // shown as sold once m_CurArt is at least this
  const char* title;
  const char* icon;  // the battle's artIcon frame
  float x;           // button column, design units from the centre
};
constexpr int kBuffTiers = 3;
// Tier 1..3; null outside.
const BuffTier* buffTier(int tier);
// Compared in single precision, as m_CurArt is kept, so a tier once bought is not offered again
// and a lower tier is never offered over a higher one.
bool isTierOffered(int tier, float curArt);
bool isTierSold(int tier, float curArt);
// The tier whose multiplier curArt is, 0 for none.
int tierOfArt(float curArt);

// The panel's tag in the battle layer: only one is up at a time.
constexpr int kBuffViewTag = 998;
constexpr int kBuffViewZ = 998;

class BuffView : public engine::LayerColor, public Focusable {
 public:
  static BuffView* create();
  bool init() override;
  // Claims every touch: the battle under it gets none while it is up.
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;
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
  engine::Sprite* title = nullptr;
  engine::Sprite* effect = nullptr;
  engine::Node* panel = nullptr;
  // A purchase or the close has begun: the panel takes no more touches.
  bool isClosing = false;
  bool isGuide = false;  // opened by the buff guide

  const char* typeName() const override { return "BuffView"; }

 private:
  bool hits(engine::Sprite* button, engine::Point p, float margin) const;
  void restoreLooks();
  bool returned_ = false;
};
