/*
 * Joins a coloured full-frame layer to its button table: touches and focus queries go straight to
 * the table, while set-up and closing are handled here.
 */
#include "widgets/ScreenLayer.h"

#include "engine/core/Director.h"
#include "engine/core/Touch.h"

namespace {
constexpr const char* kCloseTimer = "ScreenLayer.close";
}

bool ScreenLayer::initScreen(const engine::Color4B& colour, int priority, bool swallows) {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  // The size is read once here, so the layer does not follow a later change of the frame.
  if (!initWithColor(colour, frame.width, frame.height)) return false;
  setTouchPriority(priority);
  setSwallowsTouches(swallows);
  setTouchEnabled(true);
  return true;
}

bool ScreenLayer::onTouchBegan(engine::Touch* touch) { return buttons.began(touch->getLocation()); }

void ScreenLayer::onTouchEnded(engine::Touch* touch) { buttons.ended(touch->getLocation()); }

void ScreenLayer::onTouchCancelled(engine::Touch*) { buttons.cancelled(); }

void ScreenLayer::focusTargets(std::vector<FocusTarget>& out) const { buttons.focusTargets(out); }

void ScreenLayer::close() { closeSafely(this); }

void ScreenLayer::closeLater(float seconds) {
  // The timer goes through the virtual close, so a subclass's own clean-up runs too.
  scheduleOnce(kCloseTimer, [this](float) { close(); }, seconds);
}
