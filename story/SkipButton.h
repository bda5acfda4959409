#pragma once
// The skip button of the intro and the dialogue: one picture, pressed by a finger, by the back
// key and pad B, and an arrow away from OK's tap.
#include <functional>

#include "engine/base/Geometry.h"
#include "widgets/ButtonTable.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace story {

// The button's pictures, normal and pressed.
inline constexpr const char* kSkipPicture = "Util/skip1.png";
inline constexpr const char* kSkipPressed = "Util/skip2.png";
// The button's sprite in `parent` at `at` (a screen point), hidden until shown.
engine::Sprite* addSkipButton(engine::Node* parent, engine::Point at, int z);
// Its record for a screen's table: the back key's, shown while `when` holds.
Button skipButton(engine::Sprite* node, std::function<void()> action, std::function<bool()> when);

}  // namespace story
