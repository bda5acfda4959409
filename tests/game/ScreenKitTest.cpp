// The screen kit: a panel built on ScreenLayer with its buttons in a ButtonTable, pressed by
// fingers at on-screen points and by the keys' focus.
#include "tests/game/ShellFixture.h"
#include "widgets/ScreenLayer.h"

namespace {

// A dimmed panel with a start button on it, a close button (the back key's) and a third button
// inside a holder placed at the centre, as panels group their pictures.
class KitPanel : public ScreenLayer {
 public:
  static KitPanel* create() { return engine::createWith(&KitPanel::init); }
  bool init() override {
    // A failed base set-up returns before any picture or button is made.
    if (!initScreen(kDim)) return false;
    start = place::picture(this, "Util/btn_hit1.png", place::at(-200, 0), 1);
    closeBtn = place::picture(this, "Util/tuichu1.png", place::at(200, 100), 1);
    holder = engine::Node::create();
    holder->setPosition(place::at(0, 0));
    addChild(holder, 1);
    // The offset is relative to the holder, so the button's place on screen comes from both nodes.
    // That makes it the case that breaks if a hit test forgets the parent's position.
    inner = place::picture(holder, "Util/btn_back1.png", place::offset(100, -200));
    // The order of these add calls is the order in which the keys list the buttons while their
    // ranks are equal: start, close, inner. The tests index targets() by it. The actions capture
    // this, which holds because the table belongs to the panel.
    buttons.add({.node = start,
                 .grow = {50, 30},
                 .look = ButtonLook::pictures("Util/btn_hit1.png", "Util/btn_hit2.png"),
                 .action = [this] { ++starts; }});
    buttons.add({.node = closeBtn,
                 .grow = {20, 20},
                 .look = ButtonLook::shrunk(0.9f),
                 .action = [this] { close(); },
                 .back = true});
    // No look is given here, so tests of the pressed picture or scale use the other two buttons.
    buttons.add({.node = inner, .grow = {40, 10}, .action = [this] { ++inners; }});
    return true;
  }
  const char* typeName() const override { return "KitPanel"; }
  ButtonTable& table() { return buttons; }

  engine::Sprite* start = nullptr;
  engine::Sprite* closeBtn = nullptr;
  engine::Node* holder = nullptr;
  engine::Sprite* inner = nullptr;
  // Counters rather than flags, so a press that runs its action twice is caught as well as one
  // that is missed.
  int starts = 0;
  int inners = 0;
};

class ScreenKitTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    below = CountingLayer::create();
    runLayer(below);
    step();
    // The pointer is not reset when the panel closes, so tests that close it ask find<KitPanel>()
    // whether it is gone instead of reading through panel. A fatal failure here keeps the test
    // body from running with a null panel.
    panel = KitPanel::create();
    ASSERT_NE(panel, nullptr);
    engine::Director::getInstance()->getRunningScene()->addChild(panel, 999);
    step();
  }

  // Collected anew on each call, so a button hidden or a rank changed since the last call is
  // already reflected.
  std::vector<FocusTarget> targets() const {
    std::vector<FocusTarget> out;
    panel->focusTargets(out);
    return out;
  }

  CountingLayer* below = nullptr;
  KitPanel* panel = nullptr;
};

TEST_F(ScreenKitTest, AButtonIsHitInItsBoxGrownToTheLeftAndDownwardOnly) {
  struct Case {
    const char* where;
    bool inner;      // the button inside the holder, else the start button
    // For start, dx -49 lies within the 50 of left growth and -51 beyond it; dy -29 and -31
    // straddle the 30 below in the same way. Cases from the right-top corner check that nothing
    // grows on those sides.
    float dx, dy;    // from the box's left-bottom corner (dx < 0, dy < 0) or its right-top one
    bool fromRightTop;
    bool hits;
  };
  // start grows by 50 to the left and 30 downward, the inner button by 40 and 10.
  const Case cases[] = {
      {"inside the left growth", false, -49, 5, false, true},
      {"past the left growth", false, -51, 5, false, false},
      {"inside the growth below", false, 5, -29, false, true},
      {"past the growth below", false, 5, -31, false, false},
      {"the grown corner", false, -49, -29, false, true},
      {"just right of the box", false, 1, -5, true, false},
      {"just above the box", false, -5, 1, true, false},
      {"inside the box's right-top corner", false, -1, -1, true, true},
      {"in a holder: inside the left growth", true, -39, 2, false, true},
      {"in a holder: past the growth below", true, 2, -11, false, false},
      {"in a holder: just right of the box", true, 1, -2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // This is the picture's own box in world coordinates, without the growth, so the offsets in
    // the table measure the growth alone.
    const engine::Rect box = (c.inner ? panel->inner : panel->start)->worldBoundingBox();
    const engine::Point corner = c.fromRightTop ? engine::Point(box.getMaxX(), box.getMaxY())
                                                : engine::Point(box.getMinX(), box.getMinY());
    // One panel serves all the cases and its counts add up, so each case compares with the values
    // just before its tap.
    const int before = c.inner ? panel->inners : panel->starts;
    const int clicksBefore = clicks();
    tapAt(corner + engine::Point(c.dx, c.dy));
    EXPECT_EQ((c.inner ? panel->inners : panel->starts) - before, c.hits ? 1 : 0);
    EXPECT_EQ(clicks() - clicksBefore, c.hits ? 1 : 0) << "the click sounds with a press";
  }
  EXPECT_EQ(below->touches, 0) << "the panel swallows every touch, on its buttons or not";
}

TEST_F(ScreenKitTest, APressedLookShowsWhileTheFingerIsDownAndADragOffPressesNothing) {
  // The look scales the size the button already had, so the pressed value is 0.9 times this one
  // and the release must bring exactly this one back.
  const float normal = panel->closeBtn->getScale();
  touchDown(0, screenCentre(panel->start));
  step();
  EXPECT_EQ(panel->start->resourceName(), "Util/btn_hit2.png");
  // Start grows only left and down, so 200 straight up leaves its hit area. The move comes before
  // the release, as a real drag would.
  touchMove(0, screenCentre(panel->start) + engine::Point(0, 200));
  touchUp(0, screenCentre(panel->start) + engine::Point(0, 200));
  step();
  EXPECT_EQ(panel->start->resourceName(), "Util/btn_hit1.png");
  EXPECT_EQ(panel->starts, 0) << "let go off the button";

  touchDown(0, screenCentre(panel->closeBtn));
  step();
  EXPECT_FLOAT_EQ(panel->closeBtn->getScale(), 0.9f * normal);
  touchUp(0, screenCentre(panel->closeBtn) + engine::Point(-300, 0));
  step();
  EXPECT_FLOAT_EQ(panel->closeBtn->getScale(), normal);
  EXPECT_EQ(find<KitPanel>(), panel) << "the close let go beside it";

  // A finger the window lost takes the pressed look with it.
  touchDown(0, screenCentre(panel->start));
  step();
  engine::Director::getInstance()->getTouchDispatcher().cancelAll();
  step();
  EXPECT_EQ(panel->start->resourceName(), "Util/btn_hit1.png");
  EXPECT_EQ(panel->starts, 0);
  // Zero covers all three gestures above: neither a drag off nor a cancelled touch makes the click
  // sound.
  EXPECT_EQ(clicks(), 0);
}

TEST_F(ScreenKitTest, HiddenButtonsAreNeitherHitNorFocused) {
  ASSERT_EQ(targets().size(), 3u);
  EXPECT_EQ(targets()[0].node, panel->start);
  EXPECT_TRUE(targets()[1].back) << "the close button is the back key's";

  // Both points are taken while the buttons still show, so the later touches land exactly where
  // the buttons were.
  const engine::Point startAt = screenCentre(panel->start);
  const engine::Point innerAt = screenCentre(panel->inner);
  panel->start->setVisible(false);
  panel->holder->setVisible(false);  // the inner button is hidden through its parent
  // Down and up are sent apart here, because a pressed look could only be seen while the finger is
  // held.
  touchDown(0, startAt);
  step();
  EXPECT_EQ(panel->start->resourceName(), "Util/btn_hit1.png") << "no pressed look";
  touchUp(0, startAt);
  step();
  tapAt(innerAt);
  EXPECT_EQ(panel->starts, 0);
  EXPECT_EQ(panel->inners, 0);
  ASSERT_EQ(targets().size(), 1u);
  EXPECT_EQ(targets()[0].node, panel->closeBtn);

  // Showing the node again is enough: its table entry was skipped while hidden, not removed.
  panel->start->setVisible(true);
  tapAt(startAt);
  EXPECT_EQ(panel->starts, 1);
}

TEST_F(ScreenKitTest, KeysPressTheSameButtonsAsAFinger) {
  FocusNavigator keys;
  // The refresh collects the targets before any key is used. With no move made, the focus rests on
  // the first one, start.
  ASSERT_TRUE(keys.refresh());
  EXPECT_TRUE(keys.ownerIs(panel));
  ASSERT_TRUE(keys.press(true));
  step();
  EXPECT_EQ(panel->start->resourceName(), "Util/btn_hit2.png") << "the key shows the press too";
  // The release completes the press, so the action and its click are counted after it, once each.
  keys.press(false);
  step();
  EXPECT_EQ(panel->starts, 1);
  EXPECT_EQ(clicks(), 1);

  // The back key presses the close button: the panel goes and the screen below has the keys.
  ASSERT_TRUE(keys.back());
  step();
  EXPECT_EQ(find<KitPanel>(), nullptr);
  EXPECT_EQ(below->touches, 0);
}

TEST_F(ScreenKitTest, APanelClosesFromItsOwnButtonAndLaterByItsClock) {
  tap(panel->closeBtn);  // close() runs inside the panel's own touch handler
  step();
  EXPECT_EQ(find<KitPanel>(), nullptr);
  EXPECT_EQ(clicks(), 1) << "the click after the close";
  tapAt(engine::Point(100, 100));
  // One, not two: the tap that closed the panel was not passed on to the screen below.
  EXPECT_EQ(below->touches, 1) << "with the panel gone the screen below has the touches";

  KitPanel* later = KitPanel::create();
  engine::Director::getInstance()->getRunningScene()->addChild(later, 999);
  later->closeLater(0.5f);
  // At sixty steps a second, half a second is 30 steps. The panel must still be there after 29 and
  // gone after 31, which leaves one step of slack for rounding on either side.
  step(29);
  EXPECT_EQ(find<KitPanel>(), later);
  step(2);
  EXPECT_EQ(find<KitPanel>(), nullptr);
}

TEST_F(ScreenKitTest, KeysListTheButtonsByRankWithOtherTargetsAmongThem) {
  ButtonTable& table = panel->table();
  // Rank -1 puts the inner button ahead of the two that keep their default rank, though it was
  // added last.
  table.find(panel->inner)->focusRank = -1;
  engine::Sprite* card = place::picture(panel, "Util/btn_hit1.png", place::at(-200, 200), 1);
  // The card is no button of the table; it joins the list through a source that runs each time
  // targets are collected. At rank 0 it comes after start and close.
  table.addFocusSource(0, [card](std::vector<FocusTarget>& out) { addFocus(out, card); });
  // The action is empty because only its presence matters here: it makes the whole panel a target
  // once nothing else is listed.
  table.anywhere = [] {};
  std::vector<const engine::Node*> order;
  for (const FocusTarget& t : targets()) order.push_back(t.node);
  EXPECT_EQ(order, (std::vector<const engine::Node*>{panel->inner, panel->start, panel->closeBtn,
                                                     card}))
      << "by rank, then in table order; no tap anywhere while buttons are listed";
  // This flag takes the button out of the keys' list only; its hit area stays, as the tap below
  // shows.
  table.find(panel->start)->focus = false;
  order.clear();
  for (const FocusTarget& t : targets()) order.push_back(t.node);
  EXPECT_EQ(order, (std::vector<const engine::Node*>{panel->inner, panel->closeBtn, card}))
      << "a button the keys do not list";
  tapAt(screenCentre(panel->start));
  EXPECT_EQ(panel->starts, 1) << "a finger still presses it";

  // Clearing drops the buttons but keeps the focus source, so the card is still listed, and the
  // tap anywhere as well.
  table.clear();
  ASSERT_EQ(targets().size(), 1u);
  EXPECT_EQ(targets()[0].node, card);
  card->setVisible(false);
  ASSERT_EQ(targets().size(), 1u) << "nothing else to focus: the tap anywhere";
  EXPECT_EQ(targets()[0].node, panel);
  EXPECT_FALSE(targets()[0].ring);
}

TEST_F(ScreenKitTest, ATableActsAtTheBeginOrLetsATouchThroughWhenItsScreenSaysSo) {
  ButtonTable& table = panel->table();
  int begun = 0;
  table.find(panel->inner)->onBegan = true;
  // The action now counts in a local captured by reference, so it may run only within this test;
  // the panel's own inners count no longer moves.
  table.find(panel->inner)->action = [&] { ++begun; };
  touchDown(0, screenCentre(panel->inner));
  step();
  EXPECT_EQ(begun, 1) << "acted as the finger came down";
  touchUp(0, screenCentre(panel->inner));
  step();
  EXPECT_EQ(begun, 1) << "and not again at its end";

  // A second finger on start moves the pressed look off close only where the screen asks.
  touchDown(0, screenCentre(panel->closeBtn));
  // Finger 0 stays down on close while finger 1 lands on start. By default close keeps its shrunk
  // look; with restoreOnBegan set, finger 2's touch gives close its full scale back before start
  // shows pressed.
  touchDown(1, screenCentre(panel->start));
  step();
  EXPECT_LT(panel->closeBtn->getScale(), 1.0f);
  table.restoreOnBegan = true;
  touchDown(2, screenCentre(panel->start));
  step();
  EXPECT_FLOAT_EQ(panel->closeBtn->getScale(), 1.0f);
  EXPECT_EQ(panel->start->resourceName(), "Util/btn_hit2.png");
  // Three fingers are still down at this point; cancelling them keeps them out of the taps that
  // follow.
  engine::Director::getInstance()->getTouchDispatcher().cancelAll();
  step();

  // The rule is asked with the touch point: y 750 goes to the screen below, while y 650 is
  // swallowed and leaves its count at 1.
  table.letThrough = [](engine::Point p) { return p.y > 700; };
  tapAt(engine::Point(100, 750));
  EXPECT_EQ(below->touches, 1) << "let through to the screen below";
  tapAt(engine::Point(100, 650));
  EXPECT_EQ(below->touches, 1);
}

}  // namespace
