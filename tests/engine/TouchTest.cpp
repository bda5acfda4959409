// Touch routing: priorities, newest-first among equals, claiming, swallowing, multi-touch
// leftovers, changes during a dispatch, and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

// Shared by the layers and the input listener, so one comparison checks both who was called and in
// what order. SetUp empties it, and tests clear it midway to look at a second dispatch alone.
std::vector<std::string> g_log;

// Writes each callback it gets to g_log. It has handlers for both touch modes, so the log also
// shows which way a touch was delivered: "began" with the finger's id for one-by-one, "multi
// began" with the size of the set for all-at-once.
class TapLayer : public Layer {
 public:
  TapLayer(std::string name, bool claims) : name_(std::move(name)), claims_(claims) { init(); }
  bool onTouchBegan(Touch* t) override {
    g_log.push_back(name_ + " began " + std::to_string(t->getID()));
    // Runs after the log entry, so anything the hook sets off is logged behind this layer's own
    // "began".
    if (onBegan) onBegan();
    // With claimOnly 0, finger 0 is claimed and finger 1 refused. A layer built with claims false
    // refuses every finger, whatever claimOnly says.
    return claims_ && (claimOnly < 0 || t->getID() == claimOnly);
  }
  void onTouchEnded(Touch*) override { g_log.push_back(name_ + " ended"); }
  void onTouchesBegan(const std::vector<Touch*>& ts) override {
    g_log.push_back(name_ + " multi began " + std::to_string(ts.size()));
  }
  void onTouchesEnded(const std::vector<Touch*>& ts) override {
    g_log.push_back(name_ + " multi ended " + std::to_string(ts.size()));
  }
  void keyBackClicked() override { g_log.push_back(name_ + " back"); }
  // Lets a test change the scene while a touch is being dispatched.
  std::function<void()> onBegan;
  int claimOnly = -1;  // claim only this finger (-1: any)

 private:
  std::string name_;
  bool claims_;
};

class TouchFixture : public HeadlessTest {
 protected:
  // Set in the constructor because it has to be in place before HeadlessTest::SetUp runs.
  TouchFixture() { withPixels = false; }
  void SetUp() override {
    HeadlessTest::SetUp();
    g_log.clear();
    scene_ = runScene(Scene::create());
  }
  // The scene's reference keeps the layer alive once the autorelease pool has let go, so the
  // returned pointer is good only while the layer is in the scene or retained. The order of calls
  // matters: among equal priorities the layer added last hears a touch first.
  TapLayer* add(const std::string& name, int priority, bool claims, bool swallows = true,
                TouchMode mode = TouchMode::OneByOne) {
    auto* l = new TapLayer(name, claims);
    l->autorelease();
    l->setTouchMode(mode);
    l->setTouchPriority(priority);
    l->setSwallowsTouches(swallows);
    l->setTouchEnabled(true);
    scene_->addChild(l);
    return l;
  }
  // Queues both phases before drawing, so the beginning and the end are dispatched in order within
  // a single frame.
  void tap(int id = 0) {
    Director* d = Director::getInstance();
    d->queueTouch(TouchPhase::Began, id, {10, 10});
    d->queueTouch(TouchPhase::Ended, id, {10, 10});
    d->drawFrame(1.0 / 60);
  }
  Scene* scene_ = nullptr;
};

}  // namespace

TEST_F(TouchFixture, LowerPriorityFirstAndSwallowedTouchesStop) {
  add("screen", 0, true);
  add("modal", -10, true);
  tap();
  EXPECT_EQ(g_log, (std::vector<std::string>{"modal began 0", "modal ended"}));
}

TEST_F(TouchFixture, APanelOpenedOverAScreenAtTheSamePrioritySeesTouchesFirst) {
  add("screen", 0, true);
  add("panel", 0, true);
  tap();
  EXPECT_EQ(g_log, (std::vector<std::string>{"panel began 0", "panel ended"}));
}

// The blind layer refuses the touch, so it gets no end and its swallowing has no effect. The
// watcher claims without swallowing, which lets the screen claim the same touch as well, and both
// then hear the end.
TEST_F(TouchFixture, UnclaimedTouchesPassOnAndNonSwallowingClaimsShare) {
  add("screen", 0, true);
  add("watcher", -1, true, /*swallows=*/false);
  add("blind", -2, false);
  tap();
  EXPECT_EQ(g_log, (std::vector<std::string>{"blind began 0", "watcher began 0", "screen began 0",
                                             "watcher ended", "screen ended"}));
}

TEST_F(TouchFixture, MultiTouchHandlersGetTheLeftovers) {
  add("battle", 0, false, true, TouchMode::AllAtOnce);
  // Refusing finger 1 is what leaves it for the battle layer, whose set then holds one touch and
  // not two.
  TapLayer* button = add("button", -5, true);
  button->claimOnly = 0;
  Director* d = Director::getInstance();
  d->queueTouch(TouchPhase::Began, 0, {1, 1});  // claimed by the button
  d->queueTouch(TouchPhase::Began, 1, {2, 2});  // left for the battle
  d->drawFrame(1.0 / 60);
  EXPECT_EQ(g_log, (std::vector<std::string>{"button began 0", "button began 1",
                                             "battle multi began 1"}));
  g_log.clear();
  d->queueTouch(TouchPhase::Ended, 0, {1, 1});
  d->drawFrame(1.0 / 60);
  EXPECT_EQ(g_log, (std::vector<std::string>{"button ended"}));  // no call with an empty set
}

TEST_F(TouchFixture, HandlersAddedOrRemovedDuringADispatch) {
  TapLayer* first = add("first", -1, false);
  TapLayer* doomed = add("doomed", 0, true);
  first->onBegan = [&] {
    doomed->removeFromParentAndCleanup(true);  // receives nothing more from this dispatch
    // Its priority of -5 puts it ahead of the layer now running, yet it must not join this
    // dispatch. On the next tap it comes first and swallows the touch, so "first" logs nothing.
    add("late", -5, true);                      // waits for the next dispatch
    first->onBegan = nullptr;
  };
  tap();
  EXPECT_EQ(g_log, (std::vector<std::string>{"first began 0"}));
  g_log.clear();
  tap();
  EXPECT_EQ(g_log, (std::vector<std::string>{"late began 0", "late ended"}));
}

TEST_F(TouchFixture, LayersListenOnlyWhileInTheRunningScene) {
  TapLayer* l = add("screen", 0, true);
  // Removal drops the scene's reference; this one keeps the layer alive so that it can be added
  // again. The release at the end balances it.
  l->retain();
  l->removeFromParentAndCleanup(true);
  tap();
  EXPECT_TRUE(g_log.empty());
  scene_->addChild(l);
  tap();
  EXPECT_EQ(g_log.size(), 2u);
  l->release();
}

// Back is not claimed like a touch: both layers in the scene hear one key press, in the order they
// were added.
TEST_F(TouchFixture, BackKeyReachesEveryKeypadLayerInTheScene) {
  TapLayer* a = add("menu", 0, false);
  TapLayer* b = add("other", 0, false);
  a->setKeypadEnabled(true);
  b->setKeypadEnabled(true);
  // Enabled for the keypad but never added to the scene, so it must stay silent.
  TapLayer* off = new TapLayer("offscene", false);
  off->autorelease();
  off->setKeypadEnabled(true);
  Director::getInstance()->queueBackKey();
  Director::getInstance()->drawFrame(1.0 / 60);
  EXPECT_EQ(g_log, (std::vector<std::string>{"menu back", "other back"}));
}

TEST_F(TouchFixture, InputArrivesAtTheStartOfTheNextFrame) {
  add("screen", 0, true);
  Director::getInstance()->queueTouch(TouchPhase::Began, 0, {1, 1});
  EXPECT_TRUE(g_log.empty());
  Director::getInstance()->drawFrame(1.0 / 60);
  EXPECT_EQ(g_log.size(), 1u);
}

TEST_F(TouchFixture, ALayerMayRemoveItselfInsideItsOwnHandler) {
  class ClosingLayer : public TapLayer {
   public:
    ClosingLayer() : TapLayer("panel", true) {}
    void onTouchEnded(Touch*) override {
      removeFromParentAndCleanup(true);  // the scene held the only reference
      // Reads a member of the layer after its removal, so the test depends on the dispatcher
      // keeping the layer alive during the callback.
      g_log.push_back(label + " closed");  // still alive until the callback returns
    }
    std::string label = "panel";
  };
  auto* panel = new ClosingLayer();
  panel->autorelease();
  panel->setTouchEnabled(true);
  scene_->addChild(panel);
  // Without this frame the pool's reference would keep the panel alive through the tap, and the
  // test would pass even if the dispatcher held nothing.
  step(1);  // the pool lets go of its reference
  tap();
  EXPECT_EQ(g_log, (std::vector<std::string>{"panel began 0", "panel closed"}));
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

// --- removals mid-dispatch, the background, and fingers whose end was lost --------------------

TEST_F(TouchFixture, ARemovalDuringADispatchDoesNotShiftTheOthersClaims) {
  // The button closes a watcher above it as it takes the touch: the end must still reach the
  // button, and nothing may reach the screen beneath.
  TapLayer* watcher = add("watcher", -2, false);
  TapLayer* button = add("button", -1, true);
  add("screen", 0, true);
  // The removal moves the button from second place to first while its own claim is being made. A
  // claim remembered by position would now point at the screen, which would get the end meant for
  // the button.
  button->onBegan = [&] {
    watcher->removeFromParentAndCleanup(true);
    button->onBegan = nullptr;
  };
  tap();
  EXPECT_EQ(g_log, (std::vector<std::string>{"watcher began 0", "button began 0",
                                             "button ended"}));
  g_log.clear();
  tap();
  EXPECT_EQ(g_log, (std::vector<std::string>{"button began 0", "button ended"}));
}

// A button that claims touches in its area and looks pressed until the touch ends or is
// cancelled.
class PressLayer : public TapLayer {
 public:
  // Keeps its own copy of the name because the one in TapLayer is private.
  PressLayer(const std::string& name, Rect area) : TapLayer(name, true), name_(name), area_(area) {}
  bool onTouchBegan(Touch* t) override {
    // Refuses without logging, so a touch outside the area leaves no trace of this button in
    // g_log.
    if (!area_.containsPoint(t->getLocation())) return false;
    pressed = true;
    return TapLayer::onTouchBegan(t);
  }
  void onTouchEnded(Touch* t) override {
    pressed = false;
    TapLayer::onTouchEnded(t);
  }
  // Takes the place of the end for a touch that is broken off, so it has to undo the same state as
  // onTouchEnded.
  void onTouchCancelled(Touch*) override {
    pressed = false;
    g_log.push_back(name_ + " cancelled");
  }
  bool pressed = false;

 private:
  std::string name_;
  Rect area_;
};

TEST_F(TouchFixture, TouchesWhileInTheBackgroundAreDropped) {
  add("screen", 0, true);
  Director* d = Director::getInstance();
  d->stopAnimation();
  d->queueTouch(TouchPhase::Began, 0, {10, 10});
  d->queueTouch(TouchPhase::Ended, 0, {10, 10});
  EXPECT_FALSE(d->drawFrame(1.0 / 60));
  d->startAnimation();
  // Touches that were merely held back would come out in these frames; the empty log shows they
  // were discarded.
  step(2);
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(d->getTouchDispatcher().activeTouchCount(), 0u);
  tap();
  EXPECT_EQ(g_log, (std::vector<std::string>{"screen began 0", "screen ended"}));
}

TEST_F(TouchFixture, AFingerThatStartsAgainWithoutEndingIsCancelledFirst) {
  // The areas do not overlap: x = 50 falls only in the left one and x = 250 only in the right, so
  // each touch can press just one button.
  PressLayer* buttons[2] = {new PressLayer("left", Rect(0, 0, 100, 100)),
                            new PressLayer("right", Rect(200, 0, 100, 100))};
  for (PressLayer* b : buttons) {
    b->autorelease();
    b->setTouchEnabled(true);
    scene_->addChild(b);
  }
  Director* d = Director::getInstance();
  // Pressed, then the game went to the background and the finger's end was lost there.
  d->queueTouch(TouchPhase::Began, 0, {50, 50});
  step();
  ASSERT_TRUE(buttons[0]->pressed);
  d->stopAnimation();
  d->queueTouch(TouchPhase::Ended, 0, {50, 50});
  // This stopped frame drops the queued end, so the dispatcher still counts finger 0 as down on
  // the left button.
  d->drawFrame(1.0 / 60);
  d->startAnimation();
  // The same finger goes down on the other button.
  d->queueTouch(TouchPhase::Began, 0, {250, 50});
  // Finger 0 is already active, so its old touch is cancelled on the left button before the new
  // one is offered to the right. The count below is therefore 1 and not 2.
  step();
  EXPECT_EQ(g_log, (std::vector<std::string>{"left began 0", "left cancelled", "right began 0"}));
  EXPECT_FALSE(buttons[0]->pressed) << "no button stays pressed";
  EXPECT_TRUE(buttons[1]->pressed);
  EXPECT_EQ(d->getTouchDispatcher().activeTouchCount(), 1u);
  d->queueTouch(TouchPhase::Ended, 0, {250, 50});
  step();
  EXPECT_FALSE(buttons[1]->pressed);
  EXPECT_EQ(g_log.back(), "right ended");
  EXPECT_EQ(d->getTouchDispatcher().activeTouchCount(), 0u);
}

namespace {

// Hears keys and pads; uses only the keys in `used`.
class RecordingListener : public InputListener {
 public:
  std::vector<Key> used;
  bool keyChanged(Key key, bool down) override {
    g_log.push_back(std::string(keyName(key)) + (down ? " down" : " up"));
    // True means the game used the key, which keeps Escape or Backspace from also acting as back.
    // The key is logged either way.
    return std::find(used.begin(), used.end(), key) != used.end();
  }
  bool padButtonChanged(PadButton b, bool down) override {
    g_log.push_back("pad " + std::string(padButtonName(b)) + (down ? " down" : " up"));
    return false;
  }
  bool padStickMoved(Point v) override {
    g_log.push_back("stick " + std::to_string(v.x) + "," + std::to_string(v.y));
    return true;
  }
  void padConnectionChanged(bool c) override { g_log.push_back(c ? "pad in" : "pad out"); }
};

}  // namespace

TEST_F(TouchFixture, KeysAndPadsReachTheListenerInOrderWithTouches) {
  add("screen", 0, true);
  RecordingListener listener;
  Director* d = Director::getInstance();
  // The listener lives on this test's stack, so it is taken off the director again before the test
  // ends.
  d->setInputListener(&listener);
  d->queueKey(Key::J, true);
  d->queueTouch(TouchPhase::Began, 0, {1, 1});
  d->queuePadConnection(true);
  d->queuePadButton(PadButton::Start, true);
  d->queuePadStick({2, -0.5f});  // beyond the range: held to it
  d->queueKey(Key::J, false);
  d->drawFrame(1.0 / 60);
  d->setInputListener(nullptr);
  // std::to_string prints six decimals: the stick's 2 is held to 1.000000, while -0.5 is in range
  // and passes unchanged.
  EXPECT_EQ(g_log, (std::vector<std::string>{"j down", "screen began 0", "pad in",
                                             "pad start down", "stick 1.000000,-0.500000",
                                             "j up"}));
}

TEST_F(TouchFixture, UnusedEscapeBackspaceAndPadBActAsTheBackKey) {
  TapLayer* menu = add("menu", 0, false);
  menu->setKeypadEnabled(true);
  RecordingListener listener;
  listener.used = {Key::Backspace};
  Director* d = Director::getInstance();
  d->setInputListener(&listener);
  d->queueKey(Key::Escape, true);     // unused: back
  d->queueKey(Key::Escape, false);    // a release is never back
  d->queueKey(Key::Backspace, true);  // used by the game: not back
  d->queuePadButton(PadButton::B, true);
  d->drawFrame(1.0 / 60);
  d->setInputListener(nullptr);
  d->queueKey(Key::Backspace, true);  // no listener at all: back
  d->drawFrame(1.0 / 60);
  // The three "menu back" entries come from Escape, pad B and the last Backspace. That Backspace
  // has no "down" entry because no listener was there to log it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"escape down", "menu back", "escape up",
                                             "backspace down", "pad b down", "menu back",
                                             "menu back"}));
}

TEST(InputNames, EveryKeyAndPadButtonReadsBackFromItsName) {
  // Walks the enum by number from 1 up to Num9, so a key placed after Num9 would not be checked
  // until this bound is moved. The pad loop below depends on RightTrigger in the same way, but
  // starts from 0.
  for (int i = 1; i <= static_cast<int>(Key::Num9); ++i) {
    const auto key = static_cast<Key>(i);
    EXPECT_EQ(keyFromName(keyName(key)), key) << i;
  }
  for (int i = 0; i <= static_cast<int>(PadButton::RightTrigger); ++i) {
    const auto b = static_cast<PadButton>(i);
    EXPECT_EQ(padButtonFromName(padButtonName(b)), b) << i;
  }
  // A name that matches no key gives an empty optional rather than some default key.
  EXPECT_EQ(keyFromName("unknown"), std::nullopt);
  EXPECT_EQ(keyFromName("F11"), std::nullopt);
}
