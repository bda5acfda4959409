#pragma once
// A horizontally paged strip of layers that the player drags with one finger. A short tap goes
// to the current page's own touch-ended handler; a drag of more than a tenth of a page turns the
// page, with a small overshoot, and a drag past either end bounces back.
#include <functional>
#include <vector>

#include "engine/core/Layer.h"

class ScrollView : public engine::Layer {
 public:
  static ScrollView* create();
  bool init() override;

  void initSize(const engine::Size& size);
  void addPage(engine::Layer* layer);
  // Jumps without animation.
  void setPage(int n);
  int getPage() const { return page; }
  void left();
  void right();
  void goToPage();
  void callbackPage();
  // An arrow turning the page: the page it leads to (turned to at once, with the usual
  // animation), the page shown while the strip is still moving, or -1 when there is no page
  // that way.
  int turnForKeys(bool toRight);
  // Turns to page n with the usual animation, from wherever the strip is (a page dot's tap);
  // false, and nothing moves, for a page past the ends or the page shown.
  bool turnTo(int n);
  // A page by its number; null past the ends.
  engine::Layer* getPageLayer(int n) const;

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;

  // Touches this says yes to (frame point) are not the strip's: neither a drag nor a page's tap.
  // A control beside the pages (a page dot) is pressed alone.
  std::function<bool(engine::Point)> letThrough;

  bool isBusyNow() const { return isBusy; }
  int getPageCount() const { return pageCount; }
  int getCurPage() const { return curPage; }
  void setEnabled(bool enabled) { isEnabled = enabled; }
  bool getEnabled() const { return isEnabled; }
  const engine::Size& getPageSize() const { return pageSize; }
  const char* typeName() const override { return "ScrollView"; }

 private:
  bool isBusy = false;
  // Whether the finger that is down began while the strip was free: a touch that began during
  // a page animation must not act on a stale start point when it ends.
  bool isTracking = false;
  engine::Point touchStart;
  engine::Point touchEnd;
  engine::Point touchLast;
  engine::Size pageSize{1136, 800};
  int pageCount = 0;
  int page = 0;
  int curPage = 0;
  std::vector<engine::RefPtr<engine::Layer>> pages;
  bool isEnabled = false;
};
