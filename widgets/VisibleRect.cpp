#include "widgets/VisibleRect.h"

#include "engine/core/Director.h"

engine::Rect VisibleRect::s_visibleRect;

void VisibleRect::lazyInit() {
  engine::Director* director = engine::Director::getInstance();
  const engine::Size size = director->getVisibleSize();
  // Read once, but again when the view has another size (a new director in tests, a host that
  // set the frame after the first call).
  if ((s_visibleRect.size.width == 0 && s_visibleRect.size.height == 0) ||
      !(s_visibleRect.size == size)) {
    s_visibleRect = engine::Rect(director->getVisibleOrigin(), size);
  }
}

engine::Point VisibleRect::at(float fx, float fy) {
  lazyInit();
  return {s_visibleRect.origin.x + s_visibleRect.size.width * fx,
          s_visibleRect.origin.y + s_visibleRect.size.height * fy};
}

engine::Rect VisibleRect::getVisibleRect() {
  lazyInit();
  return s_visibleRect;
}

engine::Point VisibleRect::left() { return at(0, 0.5f); }
engine::Point VisibleRect::right() { return at(1, 0.5f); }
engine::Point VisibleRect::top() { return at(0.5f, 1); }
engine::Point VisibleRect::bottom() { return at(0.5f, 0); }
engine::Point VisibleRect::center() { return at(0.5f, 0.5f); }
engine::Point VisibleRect::leftTop() { return at(0, 1); }
engine::Point VisibleRect::rightTop() { return at(1, 1); }
engine::Point VisibleRect::leftBottom() { return at(0, 0); }
engine::Point VisibleRect::rightBottom() { return at(1, 0); }
