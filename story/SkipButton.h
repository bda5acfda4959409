#pragma once
// The skip button of the intro and the dialogue: the same picture in the same corner, pressed
// by a finger, by the back key and pad B, and an arrow away from OK's tap.
#include <functional>

#include "widgets/ButtonTable.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace story {

// The button's pictures, normal and pressed.
inline constexpr const char* kSkipPicture = "Util/skip1.png";
inline constexpr const char* kSkipPressed = "Util/skip2.png";
// Design units from the visible rectangle's right-top corner.
inline constexpr float kSkipX = -100, kSkipY = -55;

// The button's sprite in `parent`'s right-top corner, hidden until shown.
engine::Sprite* addSkipButton(engine::Node* parent, int z);
// Its record for a screen's table: the back key's, shown while `when` holds.
Button skipButton(engine::Sprite* node, std::function<void()> action, std::function<bool()> when);

}  // namespace story
