#pragma once
// The layer every screen and panel is built on: one colour over the whole frame (a dimming black
// at 100 for the panels over a screen), touches taken at a named priority and swallowed, the
// screen's buttons in a table from which its touches and its keys' focus come, and a safe way
// for the layer to remove itself.
//
//   class LevelView : public ScreenLayer {
//     bool init() override {
//       if (!initScreen(kDim)) return false;
//       ... build the panel, then buttons.add({...}) for each button ...
//     }
//   };
#include <vector>

#include "engine/core/Layer.h"
#include "widgets/ButtonTable.h"
#include "widgets/Focus.h"
#include "widgets/ScreenKit.h"

class ScreenLayer : public engine::LayerColor, public Focusable {
 public:
  // The panels' dimming: black at opacity 100.
  static constexpr engine::Color4B kDim{0, 0, 0, 100};

  // Fills the frame with `colour` and takes the touches at `priority`, swallowing them unless
  // `swallows` is false.
  bool initScreen(const engine::Color4B& colour, int priority = kModalPriority,
                  bool swallows = true);

  // The table's: claims the touch (unless the table lets it through), shows the pressed look,
  // runs the button at the end, puts the looks back when the touch is cancelled.
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;
  // The table's buttons, and its tap anywhere.
  void focusTargets(std::vector<FocusTarget>& out) const override;

  // Leaves the parent. Called from the layer's own handler, action or timer, the layer stays
  // alive until that returns (to the frame's end). A screen that lets go of more when it goes
  // adds that and calls this.
  virtual void close();
  // Closes after `seconds` of the layer's own clock (paused with it).
  void closeLater(float seconds);

  const char* typeName() const override { return "ScreenLayer"; }

 protected:
  ScreenLayer() : buttons(this) {}
  ButtonTable buttons;
};
