#pragma once
// The controls page: every binding of the keyboard and the pad, in a battle and on the screens,
// and a new key for any keyboard binding but the fixed ones (Escape, Backspace): the player
// picks a key's cap, then presses the new key (widgets/PlayerSettings.h swaps it with what it
// did there before); Escape cancels; "defaults" brings the game's own keys back.
#include <vector>

#include "engine/core/Input.h"
#include "engine/gfx/Sprite.h"
#include "widgets/Bindings.h"
#include "widgets/ScreenLayer.h"

namespace engine {
class LabelBMFont;
}

class ControlsView : public ScreenLayer {
 public:
  static ControlsView* create();
  bool init() override;
  void close() override;
  void onExit() override;
  const char* typeName() const override { return "ControlsView"; }

  // One key's cap on a row: shows the key's name; a fixed key's cap is no button.
  struct Cap {
    engine::Sprite* plate = nullptr;
    engine::LabelBMFont* name = nullptr;
    engine::Key key = engine::Key::Unknown;
  };
  struct Row {
    Control control;
    ControlPlace place;
    std::vector<Cap> caps;
    engine::LabelBMFont* pad = nullptr;
  };
  std::vector<Row> rows;
  engine::Sprite* defaultsButton = nullptr;
  engine::Sprite* closeButton = nullptr;
  engine::LabelBMFont* prompt = nullptr;  // the help line, or what the page waits for

  // The cap showing `key` on the row of `control` in `place`; null when there is none.
  const Cap* capFor(Control control, ControlPlace place, engine::Key key) const;
  // Whether the page waits for a new key now.
  bool isWaiting() const { return waiting_ != nullptr; }

 private:
  void initRow(Control control, ControlPlace place, const char* words, float x, float y);
  void pick(Row& row, size_t cap);
  void newKey(engine::Key key);
  void cancelWait();
  void showKeys();

  const Row* waitingRow_ = nullptr;
  const Cap* waiting_ = nullptr;
};
