#include "widgets/ScrollView.h"

#include <cmath>

#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Touch.h"
#include "widgets/ScreenKit.h"

namespace {
constexpr float kTapDistanceSquared = 225;  // under 15 units the finger tapped
constexpr float kOvershoot = 45;
constexpr float kOvershootTime = 0.4f;
constexpr float kSettleTime = 0.05f;
}  // namespace

ScrollView* ScrollView::create() { return engine::createWith(&ScrollView::init); }

bool ScrollView::init() {
  if (!engine::Layer::init()) return false;
  page = curPage = 0;
  isBusy = false;
  isEnabled = true;
  setTouchPriority(kModalPriority);
  setSwallowsTouches(false);
  setTouchEnabled(true);
  return true;
}

void ScrollView::initSize(const engine::Size& size) { pageSize = size; }

void ScrollView::addPage(engine::Layer* layer) {
  if (layer == nullptr) return;
  layer->setContentSize(pageSize);
  // pageCount still holds the old count here, so it is the new page's index: with a width of 1136
  // the third page lands at 2272.
  layer->setPosition(static_cast<float>(pageCount) * pageSize.width, 0);
  addChild(layer);
  pages.emplace_back(layer);
  pageCount = static_cast<int>(pages.size());
}

void ScrollView::setPage(int n) {
  // The page jumped to is the one shown: a later swipe overshoots from it and a bounce returns
  // to it (keeping the old page here would send a bounce back to the page left behind).
  curPage = n;
  page = n;
  setPosition(-static_cast<float>(n) * pageSize.width, getPositionY());
}

// left() and right() may step outside the range; goToPage() puts the page back and turns the step
// into a bounce.
void ScrollView::left() {
  --page;
  goToPage();
}

void ScrollView::right() {
  ++page;
  goToPage();
}

void ScrollView::goToPage() {
  isBusy = true;
  bool pastEnd = false, beforeStart = false;
  if (page >= pageCount) {
    page = curPage;
    pastEnd = true;
  }
  if (page < 0) {
    page = curPage;
    beforeStart = true;
  }
  const float width = pageSize.width;
  const float o = kOvershoot * Data::sharedData()->scale;
  const float target = -static_cast<float>(page) * width;
  const float y = getPositionY();

  std::vector<engine::FiniteTimeAction*> steps;
  // Going from page 0 to 1 at width 1136 and scale 1 runs to -1181, then settles at -1136. If the
  // page is unchanged and no end was hit, only the short settling move runs.
  if (page > curPage || (page == curPage && pastEnd)) {
    steps.push_back(engine::MoveTo::create(kOvershootTime, engine::Point(target - o, y)));
  } else if (page < curPage || (page == curPage && beforeStart)) {
    steps.push_back(engine::MoveTo::create(kOvershootTime, engine::Point(target + o, y)));
  }
  steps.push_back(engine::MoveTo::create(kSettleTime, engine::Point(target, y)));
  // This has to stay last in the sequence, since it opens the strip to input again.
  steps.push_back(engine::CallFunc::create([this] { callbackPage(); }));
  runAction(engine::Sequence::create(steps));

  // Updated only after the comparisons above, which need the page being left.
  curPage = page;
  ENGINE_LOG("cur_Page=%d", curPage);
}

void ScrollView::callbackPage() { isBusy = false; }

int ScrollView::turnForKeys(bool toRight) {
  if (isBusy) return page;
  const int next = page + (toRight ? 1 : -1);
  // Checked before turning, so a key at either end gets -1 and no bounce.
  if (next < 0 || next >= pageCount) return -1;
  if (toRight) {
    right();
  } else {
    left();
  }
  // goToPage() has already run, so this is the new page although the animation has only begun.
  return page;
}

bool ScrollView::turnTo(int n) {
  if (n < 0 || n >= pageCount || n == page) return false;
  // A settle still running (the tap's own, say) would pull the strip back to the page left.
  stopAllActions();
  page = n;
  goToPage();
  return true;
}

engine::Layer* ScrollView::getPageLayer(int n) const {
  if (n < 0 || n >= static_cast<int>(pages.size())) return nullptr;
  return pages[static_cast<size_t>(n)].get();
}

bool ScrollView::onTouchBegan(engine::Touch* touch) {
  if (letThrough && letThrough(touch->getLocation())) return false;
  isTracking = isEnabled && !isBusy;
  if (isTracking) {
    touchStart = touch->getLocation();
    touchLast = touchStart;
  }
  return true;
}

void ScrollView::onTouchMoved(engine::Touch* touch) {
  // The strip can be disabled or start moving during a drag, so both are checked again on each
  // move.
  if (!isTracking || !isEnabled || isBusy) return;
  const engine::Point p = touch->getLocation();
  setPosition(getPositionX() + (p.x - touchLast.x), getPositionY());
  touchLast = p;
}

void ScrollView::onTouchEnded(engine::Touch* touch) {
  const bool tracked = isTracking;
  isTracking = false;
  if (!tracked || !isEnabled || isBusy) return;
  touchEnd = touch->getLocation();
  const engine::Point d = touchEnd - touchStart;
  // Squared lengths avoid a root. A move of (9, 12) gives exactly 225 and already counts as a
  // drag.
  if (d.x * d.x + d.y * d.y < kTapDistanceSquared) {
    if (page >= 0 && page < pageCount) {
      // The page's tap may close the panel that holds this strip: stay alive through it, and
      // leave a strip that is no longer on screen alone.
      engine::RefPtr<ScrollView> keep(this);
      pages[static_cast<size_t>(page)]->onTouchEnded(touch);
      if (!isRunning()) return;
    }
  } else {
    const float width = pageSize.width;
    // The distance from the page's resting place: on page 1 at width 1136, x = -1000 gives 136,
    // more than 113.6, so the strip goes back to page 0.
    const int dragged = static_cast<int>(std::trunc(getPositionX() + page * width));
    if (dragged > width / 10) {
      --page;
    } else if (dragged < -width / 10) {
      ++page;
    }
  }
  goToPage();
}

void ScrollView::onTouchCancelled(engine::Touch*) {
  // A lost finger must not leave the strip between two pages.
  const bool tracked = isTracking;
  isTracking = false;
  // The page number is untouched, so this only slides the strip back and never turns a page.
  if (tracked && isEnabled && !isBusy) goToPage();
}
