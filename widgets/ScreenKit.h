#pragma once
// The screen kit: what every screen and panel shares, each in one place.
//
//   TouchPriority, kClickSound, playClick   who sees a touch first; the buttons' sound
//   grownBox, closeSafely                   the one hit rule; a layer removing itself
//   place::                                 positions and sprite scales in design units
//   ButtonTable   (widgets/ButtonTable.h)   a screen's buttons: touches, pressed looks, focus
//   ScreenLayer   (widgets/ScreenLayer.h)   the full-frame layer a screen or panel is built on
#include <string>

#include "data/Sounds.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The order in which layers are offered a touch: the lower value first.
enum TouchPriority : int {
  kOrdinaryPriority = 0,  // full screens
  kModalPriority = -10,   // panels over a screen, their scroll strips, the loading screen
  kDialogPriority = -11,  // the question box and the dialogs that open over panels
};

// Plays kClickSound (data/Sounds.h), the sound of a pressed button.
void playClick();

// The game's one hit rule: a button's box (x, y, w, h) grown to (x - a, y - b, w + a, h + b)
// with Data::getRect, a and b in design units times scale, so a finger just left of or below
// the picture still counts, never one right of or above it. `wholePixels` cuts a and b to whole
// frame pixels (the question box's rule).
engine::Rect grownBox(const engine::Rect& box, float a, float b, bool wholePixels = false);

// Takes a node from its parent from inside its own touch handler, action or timer: it stays
// alive until the frame ends, so the code still running in it finishes safely.
void closeSafely(engine::Node* node);

// Layout in design units: the game is laid out for 1136 x 800 and drawn at Data::scale.
namespace place {

// The points of the visible rectangle that positions are measured from.
enum class From { center, leftBottom, rightBottom, leftTop, rightTop };

// The screen point (x, y) x scale from the anchor.
engine::Point at(float x, float y, From from = From::center);
// (x, y) x scale: a position inside a node that is itself placed.
engine::Point offset(float x, float y);
// k x scale / scaleBase: how a sprite drawn at k is scaled.
float spriteScale(float k = 1);

// A sprite from a named sheet frame or from a picture file, put at `at`, drawn at k and added
// to `parent` (when there is one) with z-order z.
engine::Sprite* frame(engine::Node* parent, const std::string& name, engine::Point at, int z = 0,
                      float k = 1);
engine::Sprite* picture(engine::Node* parent, const std::string& file, engine::Point at, int z = 0,
                        float k = 1);
// The same for a sprite made otherwise (an empty one that shows its picture later).
engine::Sprite* add(engine::Node* parent, engine::Sprite* sprite, engine::Point at, int z = 0,
                    float k = 1);

}  // namespace place
