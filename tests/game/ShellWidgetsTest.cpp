// The UI widgets: bitmap numbers, the paged scroll view, the clip layer, the visible rectangle,
// and the key focus with its ring.
#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "app/Controls.h"

#include "data/Data.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Touch.h"
#include "tests/game/ShellFixture.h"
#include "tests/support/GfxFixtures.h"
#include "widgets/ClipLayer.h"
#include "widgets/MKNumber.h"
#include "widgets/ScrollView.h"
#include "widgets/VisibleRect.h"

namespace {

class WidgetTest : public AssetDirTest {
 protected:
  void SetUp() override {
    AssetDirTest::SetUp();
    Data::resetForTests();
    // 12 cells of 30 x 40: cell k is grey level 20 k, so a glyph's cell shows in its pixels.
    writePicture(kSheet, 360, 40, [](int x, int) {
      const auto v = static_cast<uint8_t>(20 * (x / 30));
      return engine::Color4B{v, v, v, 255};
    });
  }
  void TearDown() override {
    AssetDirTest::TearDown();
    Data::resetForTests();
  }

  // The cells shown, from the last digit leftwards (glyph tags 0, 1, ...).
  static std::vector<int> cells(const MKNumber* number) {
    std::vector<int> out;
    for (int tag = 0; tag < number->getCount(); ++tag) {
      const auto* glyph =
          static_cast<const engine::Sprite*>(number->getContainer()->getChildByTag(tag));
      out.push_back(glyph == nullptr ? -1 : static_cast<int>(glyph->getTextureRect().getMinX() / 30));
    }
    return out;
  }

  static constexpr const char* kSheet = "Util/number_bai.png";
};

TEST_F(WidgetTest, NumbersShowTheirDigitsAndSigns) {
  struct Case {
    int value;
    bool hasSign;
    std::vector<int> cells;
  };
  const Case cases[] = {
      {0, false, {0}},
      {0, true, {0}},
      {-35, true, {5, 3, 10}},
      {-35, false, {5, 3}},
      {35, true, {5, 3, 11}},
      {1200, false, {0, 0, 2, 1}},
      {INT_MIN, true, {8, 4, 6, 3, 8, 4, 7, 4, 1, 2, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << (c.hasSign ? " with sign" : ""));
    MKNumber* number = MKNumber::create();
    number->setNumber(c.value, kSheet, 0, c.hasSign);
    EXPECT_EQ(cells(number), c.cells);
    EXPECT_EQ(number->getContainer()->getChildrenCount(), c.cells.size());
  }
}

TEST_F(WidgetTest, NumbersAlignRightLeftOrCentredWithTheGapTrimmed) {
  MKNumber* number = MKNumber::create();
  runLayer(number);
  number->setPosition(500, 300);
  number->setNumber(-42, kSheet, 5, true);  // three glyphs, 30 wide, 20 apart
  struct Case {
    int anchor;
    float first, last;  // world x of the leftmost and rightmost glyph centres
  };
  const Case cases[] = {{1, 460, 500}, {2, 500, 540}, {0, 480, 520}, {7, 480, 520}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    number->setAnchor(c.anchor);
    const engine::Node* lastDigit = number->getContainer()->getChildByTag(0);
    const engine::Node* sign = number->getContainer()->getChildByTag(2);
    EXPECT_FLOAT_EQ(screenCentre(sign).x, c.first);
    EXPECT_FLOAT_EQ(screenCentre(lastDigit).x, c.last);
    EXPECT_FLOAT_EQ(screenCentre(lastDigit).y, 300);
  }
  // The picture really shows the cells: the "2" glyph (grey 40) sits centred at x = 520.
  step();
  EXPECT_EQ(screenshotPixel(520, 300).r, 40);
  EXPECT_EQ(screenshotPixel(480, 300).r, 200) << "the minus sign, cell 10";
}

TEST_F(WidgetTest, UpdatingToTheShownValueKeepsTheGlyphs) {
  MKNumber* number = MKNumber::create();
  runLayer(number);
  number->setNumber(35, kSheet, 0, false);
  engine::Node* glyph = number->getContainer()->getChildByTag(0);
  glyph->runAction(engine::MoveBy::create(10, engine::Point(5, 0)));
  number->UpdateNumber(35);
  EXPECT_EQ(number->getContainer()->getChildByTag(0), glyph);
  EXPECT_EQ(glyph->numberOfRunningActions(), 1u);
  number->UpdateNumber(-7);  // the stored choice of no sign stays
  EXPECT_EQ(cells(number), (std::vector<int>{7}));
  number->UpdateNumber(0);
  EXPECT_EQ(cells(number), (std::vector<int>{0}));
}

TEST_F(WidgetTest, NumbersFadeInTenthSecondSteps) {
  MKNumber* number = MKNumber::create();
  runLayer(number);
  number->setNumber(88, kSheet, 0, false);
  number->setFadeTo(0.4f, 50, 0.6f);  // as a damage number does
  std::vector<int> seen;
  std::vector<int> frames;
  for (int frame = 1; frame <= 90; ++frame) {
    step();
    const int o = number->getContainer()->getChildByTag(0)->getOpacity();
    if (seen.empty() ? o != 255 : o != seen.back()) {
      seen.push_back(o);
      frames.push_back(frame);
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{204, 153, 102, 51, 50}));
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_NEAR(frames.front(), 36, 1) << "first step after 0.6 s";
  EXPECT_NEAR(frames.back(), 60, 1) << "last step at 1.0 s";
  EXPECT_EQ(number->getContainer()->getChildByTag(1)->getOpacity(), 50) << "every glyph fades";
  EXPECT_EQ(number->getContainer()->getOpacity(), 255);
}

// A page that counts the taps handed to it, and runs `onTap` for each.
class Page : public engine::Layer {
 public:
  static Page* create() { return engine::createWith(&Page::initPage); }
  bool initPage() { return engine::Layer::init(); }
  void onTouchEnded(engine::Touch*) override {
    ++taps;
    if (onTap) onTap();
  }
  int taps = 0;
  std::function<void()> onTap;
};

class ScrollTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    scroll = ScrollView::create();
    for (int i = 0; i < 3; ++i) {
      pages[i] = Page::create();
      scroll->addPage(pages[i]);
    }
    runLayer(scroll);
    step();
  }

  // A finger dragged by dx in steps, then lifted; returns the x range the strip covered while
  // it settled.
  std::pair<float, float> drag(float dx) {
    const engine::Point start(568, 400);
    touchDown(0, start);
    step();
    for (int i = 1; i <= 4; ++i) {
      touchMove(0, start + engine::Point(dx * static_cast<float>(i) / 4, 0));
      step();
    }
    touchUp(0, start + engine::Point(dx, 0));
    float lo = scroll->getPositionX(), hi = lo;
    for (int i = 0; i < 40; ++i) {
      step();
      lo = std::min(lo, scroll->getPositionX());
      hi = std::max(hi, scroll->getPositionX());
    }
    return {lo, hi};
  }

  ScrollView* scroll = nullptr;
  Page* pages[3] = {};
};

TEST_F(ScrollTest, ATapReachesTheShownPageAndTheStripStaysPut) {
  tapAt(engine::Point(300, 300));
  EXPECT_EQ(pages[0]->taps, 1);
  EXPECT_EQ(pages[1]->taps, 0);
  EXPECT_TRUE(scroll->isBusyNow()) << "snapping back to the page";
  step(3);
  EXPECT_FALSE(scroll->isBusyNow());
  EXPECT_EQ(scroll->getPositionX(), 0);
  // A wobble of under 15 units is still a tap.
  touchDown(0, engine::Point(300, 300));
  step();
  touchUp(0, engine::Point(310, 305));
  step();
  EXPECT_EQ(pages[0]->taps, 2);
}

TEST_F(ScrollTest, SwipesTurnPagesWithAnOvershootAndTheEndsBounce) {
  struct Case {
    const char* what;
    int from;
    float dx;
    int to;
    float lo, hi;  // extremes the strip reaches
  };
  const Case cases[] = {
      {"swipe left", 0, -300, 1, -1136 - 45, -300},
      {"swipe right", 1, 300, 0, -1136 + 300, 45},
      {"first page dragged right bounces", 0, 200, 0, 0, 200},
      {"last page dragged left bounces", 2, -200, 2, -2272 - 200, -2272},
      {"a short drag snaps back", 1, -100, 1, -1236, -1136},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scroll->setPage(c.from);
    auto [lo, hi] = drag(c.dx);
    EXPECT_EQ(scroll->getPage(), c.to);
    EXPECT_FLOAT_EQ(scroll->getPositionX(), -1136.0f * static_cast<float>(c.to));
    EXPECT_FALSE(scroll->isBusyNow());
    EXPECT_NEAR(lo, c.lo, 0.5);
    EXPECT_NEAR(hi, c.hi, 0.5);
    for (Page* p : pages) EXPECT_EQ(p->taps, 0);
  }
}

TEST_F(ScrollTest, TouchesDuringAPageAnimationChangeNothing) {
  const engine::Point p(568, 400);
  tapAt(p);
  ASSERT_EQ(pages[0]->taps, 1);
  step(5);
  scroll->right();
  step(5);
  ASSERT_TRUE(scroll->isBusyNow());
  const float x = scroll->getPositionX();
  touchDown(0, p);
  step();
  touchMove(0, p + engine::Point(-400, 0));  // would drag a third of a page
  step();
  EXPECT_NEAR(scroll->getPositionX(), x, 150) << "only the animation moves it";
  // The finger stays down past the animation's end and lifts where it began: it began while
  // the strip was busy, so it is no tap on the page that slid in.
  touchMove(0, p);
  step(30);
  ASSERT_FALSE(scroll->isBusyNow());
  touchUp(0, p);
  step(30);
  EXPECT_EQ(scroll->getPage(), 1);
  EXPECT_FLOAT_EQ(scroll->getPositionX(), -1136);
  EXPECT_EQ(pages[0]->taps, 1);
  EXPECT_EQ(pages[1]->taps, 0);
}

TEST_F(ScrollTest, APageTapThatClosesTheStripLeavesItAlone) {
  // As a shop page's close button does: the strip leaves the screen.
  engine::Node* scene = engine::Director::getInstance()->getRunningScene();
  {
    SCOPED_TRACE("kept by its owner, which may show it again");
    engine::RefPtr<ScrollView> owner(scroll);
    scroll->setPage(1);
    pages[1]->onTap = [this] { scroll->removeFromParentAndCleanup(true); };
    tapAt(engine::Point(300, 300));
    EXPECT_EQ(pages[1]->taps, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Nothing was started on the strip that left: shown again it is where it was, and free.
    EXPECT_FALSE(scroll->isBusyNow());
    EXPECT_EQ(scroll->numberOfRunningActions(), 0u);
    pages[1]->onTap = nullptr;
    scene->addChild(scroll);
    step(30);
    EXPECT_EQ(scroll->getPage(), 1);
    EXPECT_FLOAT_EQ(scroll->getPositionX(), -1136);
    EXPECT_FALSE(scroll->isBusyNow());
  }
  {
    // The owner has let go: the scene holds the strip's only reference again.
    SCOPED_TRACE("its last owner gone, with the touch handed on by hand");
    // Not through the dispatcher, which would keep the strip alive: the strip must keep itself.
    int taps = 0;
    pages[1]->onTap = [this, &taps] {
      ++taps;
      scroll->removeFromParentAndCleanup(true);
    };
    engine::RefPtr<engine::Touch> touch(new engine::Touch(0, engine::Point(300, 300)));
    touch->release();
    ASSERT_TRUE(scroll->onTouchBegan(touch.get()));
    scroll->onTouchEnded(touch.get());
    scroll = nullptr;
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
  }
}

TEST_F(ScrollTest, ACancelledDragSettlesOnAPage) {
  struct Case {
    const char* what;
    int from;
    float dx;
  };
  const Case cases[] = {
      {"most of a page", 0, -700}, {"a little", 1, 80}, {"past the end", 2, -300}};
  const engine::Point start(568, 400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scroll->setPage(c.from);
    touchDown(0, start);
    step();
    touchMove(0, start + engine::Point(c.dx, 0));
    step();
    ASSERT_FLOAT_EQ(scroll->getPositionX(), -1136.0f * static_cast<float>(c.from) + c.dx);
    // The window lost the finger.
    engine::Director::getInstance()->queueTouch(engine::TouchPhase::Cancelled, 0,
                                                start + engine::Point(c.dx, 0));
    step(40);
    EXPECT_EQ(scroll->getPage(), c.from);
    EXPECT_FLOAT_EQ(scroll->getPositionX(), -1136.0f * static_cast<float>(c.from));
    EXPECT_FALSE(scroll->isBusyNow());
    for (Page* p : pages) EXPECT_EQ(p->taps, 0);
  }
  // The strip still turns pages afterwards.
  scroll->setPage(0);
  drag(-300);
  EXPECT_EQ(scroll->getPage(), 1);
}

TEST_F(ScrollTest, ANullPageAddsNothing) {
  scroll->addPage(nullptr);
  EXPECT_EQ(scroll->getPageCount(), 3);
  EXPECT_EQ(scroll->getChildrenCount(), 3u);
  EXPECT_EQ(pages[2]->getPositionX(), 2272);
}

TEST_F(WidgetTest, AClipLayerDrawsOnlyInsideItsWindow) {
  engine::Layer* root = engine::Layer::create();
  ClipLayer* clip = ClipLayer::create(engine::Size(300, 200));
  clip->setPosition(100, 50);
  clip->addChild(engine::LayerColor::create(engine::Color4B{255, 0, 0, 255}));
  root->addChild(clip);
  runLayer(root);
  step();
  struct Case {
    int x, y;
    bool red;
  };
  const Case cases[] = {{101, 51, true}, {398, 248, true}, {99, 100, false}, {402, 100, false},
                        {200, 48, false}, {200, 252, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(screenshotPixel(c.x, c.y).r, c.red ? 255 : 0);
  }
  // Mid-shake the window is zoomed with the screen about its middle (568, 400) and moved up 4:
  // it spans x 90.6 to 396.6 and y 47 to 251.
  engine::Node* screen = engine::Director::getInstance()->getRunningScene();
  screen->setScale(1.02f);
  screen->setPosition(0, 4);
  step();
  const Case shaken[] = {{93, 100, true},   {394, 100, true},  {200, 49, true},
                         {200, 249, true},  {88, 100, false},  {399, 100, false},
                         {200, 45, false},  {200, 253, false}};
  for (const Case& c : shaken) {
    SCOPED_TRACE(testing::Message() << "shaken " << c.x << "," << c.y);
    EXPECT_EQ(screenshotPixel(c.x, c.y).r, c.red ? 255 : 0);
  }
}

class WideFrameTest : public WidgetTest {
 protected:
  WideFrameTest() { frameSize = {1280, 720}; }
};

TEST_F(WideFrameTest, VisibleRectPointsFollowTheFrame) {
  EXPECT_EQ(VisibleRect::getVisibleRect(), engine::Rect(0, 0, 1280, 720));
  struct Case {
    engine::Point got, want;
  };
  const Case cases[] = {
      {VisibleRect::center(), {640, 360}},   {VisibleRect::left(), {0, 360}},
      {VisibleRect::right(), {1280, 360}},   {VisibleRect::top(), {640, 720}},
      {VisibleRect::bottom(), {640, 0}},     {VisibleRect::leftTop(), {0, 720}},
      {VisibleRect::rightTop(), {1280, 720}}, {VisibleRect::leftBottom(), {0, 0}},
      {VisibleRect::rightBottom(), {1280, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_NEAR(Data::sharedData()->scale, 1.0134f, 1e-4);
}

// A screen of four buttons in a row for the key focus; the third sits in a holder of its own, so
// a test can hide a button or its parent. It notes which button each tap lands on.
class FocusRow : public engine::Layer, public Focusable {
 public:
  static FocusRow* create() { return engine::createWith(&FocusRow::initRow); }
  bool initRow() {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    holder = engine::Node::create();
    addChild(holder);
    for (size_t i = 0; i < buttons.size(); ++i) {
      buttons[i] = engine::LayerColor::create({200, 200, 200, 255}, kSide, kSide);
      buttons[i]->setPosition(100 + 200 * static_cast<float>(i), 300);
      (i == 2 ? holder : static_cast<engine::Node*>(this))->addChild(buttons[i]);
    }
    return true;
  }
  void focusTargets(std::vector<FocusTarget>& out) const override {
    for (const engine::Node* b : buttons) addFocus(out, b);
  }
  bool onTouchBegan(engine::Touch*) override { return true; }
  void onTouchEnded(engine::Touch* touch) override {
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (buttons[i]->worldBoundingBox().containsPoint(touch->getLocation())) {
        taps.push_back(static_cast<int>(i));
      }
    }
  }

  static constexpr float kSide = 80;
  std::array<engine::Node*, 4> buttons{};
  engine::Node* holder = nullptr;
  std::vector<int> taps;
};

class FocusTest : public ShellTest {
 protected:
  FocusTest() { withPixels = false; }
  void SetUp() override {
    ShellTest::SetUp();
    engine::Director::getInstance()->setInputListener(&controls);
    row = FocusRow::create();
    runLayer(row);
    settle();
  }
  void TearDown() override {
    engine::Director::getInstance()->setInputListener(nullptr);
    ShellTest::TearDown();
  }
  Controls controls;
  FocusRow* row = nullptr;
};

TEST_F(FocusTest, AHiddenButtonOrOneUnderAHiddenParentNeverTakesTheFocus) {
  row->buttons[1]->setVisible(false);
  row->holder->setVisible(false);
  key(engine::Key::Right);  // shows the ring where it starts
  EXPECT_TRUE(ringOn(row->buttons[0]));
  key(engine::Key::Right);
  EXPECT_TRUE(ringOn(row->buttons[3])) << "past both hidden ones";
  key(engine::Key::Left);
  EXPECT_TRUE(ringOn(row->buttons[0]));
  key(engine::Key::Right);
  key(engine::Key::Enter);
  EXPECT_EQ(row->taps, std::vector<int>{3});
  // Shown again, each is in reach.
  row->holder->setVisible(true);
  key(engine::Key::Left);
  EXPECT_TRUE(ringOn(row->buttons[2]));
  row->buttons[1]->setVisible(true);
  key(engine::Key::Left);
  EXPECT_TRUE(ringOn(row->buttons[1]));
}

// The ring's four bars lie just outside the focused button, so it never covers the button's
// edge: each one touches the button's side and none overlaps it.
TEST_F(FocusTest, TheRingsBarsLieOutsideTheFocusedButton) {
  key(engine::Key::Right);
  ASSERT_TRUE(ringOn(row->buttons[0]));
  const float w = kFocusRingWidth, side = FocusRow::kSide, x = 100, y = 300;
  std::vector<engine::Rect> bars = ringBars();
  auto lowerLeftFirst = [](const engine::Rect& a, const engine::Rect& b) {
    return std::pair(a.origin.x, a.origin.y) < std::pair(b.origin.x, b.origin.y);
  };
  std::sort(bars.begin(), bars.end(), lowerLeftFirst);
  std::vector<engine::Rect> expected = {
      {x - w, y - w, side + 2 * w, w},  // below, from corner to corner
      {x - w, y + side, side + 2 * w, w},  // above
      {x - w, y, w, side},  // left
      {x + side, y, w, side},  // right: it starts at the button's right edge
  };
  std::sort(expected.begin(), expected.end(), lowerLeftFirst);
  ASSERT_EQ(bars.size(), expected.size());
  const engine::Rect button = row->buttons[0]->worldBoundingBox();
  for (size_t i = 0; i < bars.size(); ++i) {
    const engine::Rect& bar = bars[i];
    SCOPED_TRACE(testing::Message() << "bar at " << bar.origin.x << "," << bar.origin.y << " "
                                    << bar.size.width << "x" << bar.size.height);
    EXPECT_TRUE(bar == expected[i]);
    EXPECT_FALSE(bar.getMinX() < button.getMaxX() && button.getMinX() < bar.getMaxX() &&
                 bar.getMinY() < button.getMaxY() && button.getMinY() < bar.getMaxY())
        << "over the button";
  }
}

}  // namespace
