#pragma once
// A screen's buttons as a table: one record a button says where it is hit, how it looks while a
// finger is on it, what it does and whether it is the back key's. The touch handling, the
// pressed looks and the keyboard and pad focus all come from the table, so a screen lists its
// buttons and says what each does, and writes no touch code of its own.
//
//   buttons.add({.node = startBtn, .grow = {50, 50},
//                .look = ButtonLook::frames("level_start1.png", "level_start2.png"),
//                .action = [this] { start(); }});
//
// The rules, as every screen of the game has them:
// - A button is hit inside its box grown `grow.width` design units to the left and
//   `grow.height` downward (Data::getRect), never on the right or at the top.
// - A hidden button (or one under a hidden parent), or one whose `when` says no, is never hit,
//   never shown pressed and never focused.
// - Touch began shows the pressed look; touch ended first puts every look back, then runs the
//   action of the first button in table order whose area holds the end point, so a finger
//   dragged off its button presses nothing. A cancelled touch puts the looks back.
// - Keys and the pad press the same buttons: they tap the focused button's centre.
// - A question that quits, wipes or spends marks its cancel as the safe choice: the focus starts
//   there (widgets/Focus.h).
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "widgets/Focus.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// How a button shows while pressed: its second frame or picture, or drawn smaller.
struct ButtonLook {
  enum class Kind { none, frame, picture, shrink };
  Kind kind = Kind::none;
  std::string normal, pressed;  // frame names (frame) or picture files (picture)
  float factor = 1;             // shrink: the pressed scale as a fraction of the normal one

  static ButtonLook frames(std::string normal, std::string pressed);
  static ButtonLook pictures(std::string normal, std::string pressed);
  // Drawn at factor (0.9, in places 0.8) of the scale the button had when it was added.
  static ButtonLook shrunk(float factor);
};

// When a button's click sounds: before its action, after it (the default: a switch that turns
// the sound off is heard no more), or not at all.
enum class Click { none, before, after };

struct Button {
  engine::Sprite* node = nullptr;
  engine::Size grow;  // design units the hit area grows by: width to the left, height downward
  ButtonLook look;
  std::function<void()> action;
  bool back = false;       // the back key presses it
  Click click = Click::after;
  bool onBegan = false;    // acts as the touch begins (nothing happens at its end)
  int focusRank = 0;       // keys list the buttons by rank, then in table order
  bool pressOnPicture = false;  // the pressed look shows only over the picture, not its growth
  bool wholePixels = false;     // the growth is cut to whole frame pixels
  std::function<bool()> when;   // the button takes part only while this holds (none: always)
  bool focus = true;  // the keys list it; false: a finger's target alone (a panel's own frame)
  // The choice that leaves everything as it was (cancel), on a question whose other answer
  // quits, wipes, overwrites or spends: keys start on it, whatever the ranks, and the first
  // arrow on the question only shows the ring there, so Enter or A after any arrow is safe.
  bool safeChoice = false;

  float normalScale = 1;  // filled in by ButtonTable::add
};

class ButtonTable {
 public:
  // Which buttons a touch shows pressed: the first one hit, or every one hit.
  enum class Press { first, every };

  explicit ButtonTable(const engine::Node* owner = nullptr) : owner_(owner) {}
  ButtonTable(const ButtonTable&) = delete;
  ButtonTable& operator=(const ButtonTable&) = delete;

  // Adds a button (last in the order of hits); its present scale is its normal one.
  Button& add(Button button);
  // Forgets every button (their nodes are going away).
  void clear();
  // The button of a node; null when it has none.
  Button* find(const engine::Node* node);

  Press press = Press::first;
  // A new touch first puts every button back to normal (a second finger moves the press).
  bool restoreOnBegan = false;
  // Runs at a touch end that pressed no button: the screens that wait for a tap anywhere.
  // With no button to focus, keys reach it as a ring-less target over the frame (the back key
  // too when anywhereIsBack).
  std::function<void()> anywhere;
  bool anywhereIsBack = false;
  // The tap anywhere is listed first, before the buttons, so OK keeps giving that tap and the
  // buttons (a skip) are an arrow away.
  bool anywhereFirst = false;
  // Touches this says yes to are not claimed: the layers below get them (frame point).
  std::function<bool(engine::Point)> letThrough;
  // Targets that are not buttons of this table (a strip's cards), listed among the buttons at
  // `rank`.
  void addFocusSource(int rank, std::function<void(std::vector<FocusTarget>&)> source);

  // The touch handling, with frame points: began says whether the touch is claimed.
  bool began(engine::Point p);
  void ended(engine::Point p);
  void cancelled();
  // Every button back to its normal look.
  void restoreLooks();

  // The keys' targets: the buttons that take part, by rank; else the tap anywhere.
  void focusTargets(std::vector<FocusTarget>& out) const;

  // The first button that takes part and whose area holds the frame point; null for none.
  const Button* buttonAt(engine::Point p) const;

 private:
  // A button's hit area in frame pixels (the pressed look's with `forLook`).
  static engine::Rect area(const Button& button, bool forLook = false);
  // Whether a button takes part now: it is there, shown and its `when` holds.
  static bool isActive(const Button& button);
  struct FocusSource {
    int rank;
    std::function<void(std::vector<FocusTarget>&)> add;
  };
  void showPressed(const Button& button) const;
  static void run(std::function<void()> action, Click click);

  const engine::Node* owner_;
  std::vector<Button> buttons_;
  std::vector<FocusSource> sources_;
};
