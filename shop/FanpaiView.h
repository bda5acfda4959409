#pragma once
// FanpaiView: the card flip after a won tower floor. Six face-down cards hold random amounts of
// money; the player turns exactly one, is paid its amount (saved at once) and then leaves by the
// back button, which appears once a card is turned, for the result screen.
#include <array>

#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class MKNumber;

class BattleLink;

class FanpaiView : public ScreenLayer {
 public:
  static constexpr int kCards = 6;

  // Over `battle`, whose link it keeps (the services' running battle when null).
  static FanpaiView* create(BattleLink* battle = nullptr);
  bool initWith(BattleLink* battle);
  bool init() override;

  // One card's amount, drawn afresh (the card-flip rule on Data's random numbers).
  static int getMoney();
  // Turns card i (0..5) and pays it; a second card or the same one again changes nothing.
  void pai(int i);
  // Halfway through the turn: the card shows its face.
  void callback(engine::Node* card);

  // The six cards until one is turned; then only the way on (also the back key's).
  void focusTargets(std::vector<FocusTarget>& out) const override;

  const char* typeName() const override { return "FanpaiView"; }

  struct Card {
    int value = 0;
    engine::Sprite* card = nullptr;
    engine::Sprite* wenhao = nullptr;  // the question mark
    engine::Sprite* coin = nullptr;
    engine::Sprite* towerIcon = nullptr;
    MKNumber* number = nullptr;
    engine::Sprite* okMark = nullptr;
  };
  std::array<Card, kCards> cards;
  engine::Sprite* backBtn = nullptr;
  int turned = -1;  // the turned card, or -1

 private:
  BattleLink* battle_ = nullptr;  // the battle under it, or null
  void initButtons();
  // Leaves for the result screen; stays alive until the caller returns.
  void toResult();
};
