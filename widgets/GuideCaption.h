#pragma once
// A guide step's caption: what to press, in the guide font (widgets/GuideWords.h). It says what
// a finger does and, to a player with a keyboard or a pad (engine::Director::hasKeyboard,
// hasPad), which keys and pad buttons do it, as the bindings give them now (widgets/Bindings.h),
// each line after a small picture of a keyboard or a pad. It looks again four times a second,
// so a pad plugged in, a first key on a phone's page or a key bound anew shows while the step
// waits. Its opacity is its lines' too, so a guide fades it in as it fades its pictures.
//
//   GuideCaption* c = GuideCaption::create(tapPress(guide::kTapToGoOn), GuideCaption::Layout::row);
//   c->setPosition(place::at(0, -105));
//   c->setScale(place::spriteScale());
//   overlay->addChild(c, 1);
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "widgets/Bindings.h"

namespace engine {
class LabelBMFont;
}

// What a step waits for.
struct GuidePress {
  const char* touchWords = nullptr;  // null: the picture under the caption says it
  // One control, or several named together (the three skills; the joystick's four ways, in the
  // order up, left, down, right, so W A S D reads as on the keyboard).
  std::vector<Control> controls;
  ControlPlace place = ControlPlace::screen;
  bool stick = false;  // the pad's left stick does it too
  bool orOk = false;   // when nothing is bound to the controls, name the keys of OK instead
};

// The presses of the game's guides.
GuidePress tapPress(const char* touchWords);  // a tap on the step, or Enter / A
GuidePress buffGuidePress();                  // the fight stopped: the buff button
GuidePress legendPress(int row);              // a row of the teaching picture (guide::kLegend)

// The names of the keys, or the pad buttons, that give the press now: "B", "J / Space",
// "K L U / 1 2 3", "W A S D / ↑ ← ↓ →"; "LT / RT", "左摇杆 / D-pad". Empty when none does.
std::string keyNames(const GuidePress& press);
std::string padNames(const GuidePress& press);

class GuideCaption : public engine::Node {
 public:
  enum class Layout {
    stacked,  // the finger's words, and under them keys and pad on one line; centred
    row,      // everything on one line, centred
    legend,   // keys, and the pad's line under them, left-aligned (the words are in the picture)
  };
  // `plate`: a picture stretched behind the lines, so they read over anything; none when null.
  static GuideCaption* create(GuidePress press, Layout layout, const char* plate = nullptr);
  bool initCaption(GuidePress press, Layout layout, const char* plate);

  // Builds the lines again from the bindings and the devices now.
  void refresh();
  void setOpacity(uint8_t opacity) override;
  const char* typeName() const override { return "GuideCaption"; }

  // The lines shown now (null when not shown): the finger's words, the keys, the pad buttons.
  engine::LabelBMFont* touchLabel() const { return touch_; }
  engine::LabelBMFont* keysLabel() const { return keys_; }
  engine::LabelBMFont* padLabel() const { return pad_; }

 private:
  GuidePress press_;
  Layout layout_ = Layout::stacked;
  const char* plate_ = nullptr;
  // What the lines were built from, so the quarter-second look rebuilds only on a change.
  std::string shownKeys_, shownPad_;
  engine::LabelBMFont* touch_ = nullptr;
  engine::LabelBMFont* keys_ = nullptr;
  engine::LabelBMFont* pad_ = nullptr;
};

// The game's words on the teaching picture ("bg/fristgame.jpg", `picture`, however it is scaled):
// the keys and pad buttons of each row, where the picture leaves room for them (guide::kLegend),
// and at the bottom how to go on (`goOnWords`, a tap or OK).
void addControlsLegend(engine::Node* picture, const char* goOnWords);
