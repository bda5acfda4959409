/*
 * Makes the two halves of a skip button: a sprite that starts hidden, and the record that ties it
 * to an action.
 */
#include "story/SkipButton.h"

#include "engine/gfx/Sprite.h"
#include "widgets/ScreenKit.h"

namespace story {

engine::Sprite* addSkipButton(engine::Node* parent, engine::Point at, int z) {
  engine::Sprite* skip = place::picture(parent, kSkipPicture, at, z);
  skip->setVisible(false);
  return skip;
}

Button skipButton(engine::Sprite* node, std::function<void()> action, std::function<bool()> when) {
  // Both callables are moved in, so the record owns them and their captures.
  return {.node = node,
          .grow = {20, 20},
          .look = ButtonLook::pictures(kSkipPicture, kSkipPressed),
          .action = std::move(action),
          .back = true,
          .click = Click::before,
          .when = std::move(when)};
}

}  // namespace story
