#pragma once
// What the three task screens share: the frame of the list and the detail, how far their
// buttons' areas grow, and stepping from one screen of the chain to the next.
#include "engine/base/Geometry.h"

class ScreenLayer;
namespace engine {
class Node;
}  // namespace engine

namespace taskviews {

constexpr float kButtonGrow = 20;  // design units a button's area grows to the left and down
constexpr float kCloseGrow = 50;
constexpr float kPressed = 0.9f;

// The list's and the detail's frame: the panel, the holder with its two boxes.
void addTaskFrame(engine::Node* parent);
// Adds `next` to the running scene over the battle and closes `current`, which stays alive
// until the caller returns. A null `next` (it could not be built) logs and leaves `current`
// where it is.
void replaceWith(ScreenLayer* current, engine::Node* next);

}  // namespace taskviews
