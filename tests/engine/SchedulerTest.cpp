// Timers, per-frame updates, the time scale, director pause and the frame's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

// Drives timers through whole director frames instead of ticking the scheduler, so the counts
// below also cover what the director does to the frame time. Callbacks hold references to locals
// of the test, so no frame may run a timer after the locals it refers to are gone.
class SchedulerFixture : public NodeInSceneTest {
 protected:
  // Frames of any length, straight through the director.
  void step(int frames = 1, double dt = 1.0 / 60) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->drawFrame(dt);
  }
};

}  // namespace

TEST_F(SchedulerFixture, IntervalRepeatAndDelay) {
  struct Case {
    const char* what;
    float interval;
    // Calls after the first one, so 2 gives three calls in all.
    unsigned int repeat;
    // When above zero it takes the place of the first interval: 0.25 with interval 0.1 fires at
    // 0.25, 0.35 and 0.45 s, three times in 30 frames. With no delay the first call comes after
    // one full interval.
    float delay;
    int frames;
    int expectedCalls;
  };
  // 1/60 s frames; 0.1 s = 6 frames.
  const Case cases[] = {
      {"every frame", 0, kRepeatForever, 0, 5, 5},
      {"every 0.1 s", 0.1f, kRepeatForever, 0, 30, 5},
      {"repeat 2 means three calls", 0.1f, 2, 0, 60, 3},
      {"delay first, then the interval", 0.1f, kRepeatForever, 0.25f, 30, 3},  // 0.25, 0.35, 0.45
  };
  for (const Case& c : cases) {
    int calls = 0;
    node_->schedule(c.what, [&calls](float) { ++calls; }, c.interval, c.repeat, c.delay);
    step(c.frames);
    // The timer refers to this pass's calls, so it has to go before the next case steps any
    // frames.
    node_->unschedule(c.what);
    EXPECT_EQ(calls, c.expectedCalls) << c.what;
  }
}

// Notes the frame number of each call and not just the total, so a single late call shows up even
// where the count still comes out right.
TEST_F(SchedulerFixture, FramesOfASixtiethCountExactly) {
  // Every battle clock and cooldown rests on this: N frames of 1/60 s are N/60 s, so a timer
  // never fires a frame late however long it runs.
  struct Case {
    float interval;
    unsigned int repeat;
    float delay;
    // Frames count from 1. For interval 0.1 and delay 0.25 the first call is at 0.25 * 60 = 15 and
    // the second six frames later at 21; the 585 frames left hold 97 whole intervals, so 98 calls.
    // A single-call row has -1 for secondFrame, which is not read.
    int firstFrame, secondFrame, calls;  // over 600 frames
  };
  const Case cases[] = {
      {0.1f, kRepeatForever, 0, 6, 12, 100},   {0.25f, kRepeatForever, 0, 15, 30, 40},
      {0.5f, kRepeatForever, 0, 30, 60, 20},   {1.0f, kRepeatForever, 0, 60, 120, 10},
      {1.5f, kRepeatForever, 0, 90, 180, 6},   {2.0f, kRepeatForever, 0, 120, 240, 5},
      {3.0f, kRepeatForever, 0, 180, 360, 3},  {0.5f, kRepeatForever, 1.0f, 60, 90, 19},
      {0.1f, kRepeatForever, 0.25f, 15, 21, 98}, {0.3f, kRepeatForever, 0.7f, 42, 60, 32},
      {0.2f, 3, 0, 12, 24, 4},                 {0.5f, 2, 2.0f, 120, 150, 3},
      {0, 0, 3.0f, 180, -1, 1},
  };
  for (const Case& c : cases) {
    std::vector<int> frames;
    int frame = 0;
    node_->schedule("t", [&](float) { frames.push_back(frame); }, c.interval, c.repeat, c.delay);
    // Uses the variable declared outside the loop because the callback reads it by reference; the
    // value pushed is the frame being drawn.
    for (frame = 1; frame <= 600; ++frame) step();
    node_->unschedule("t");
    const std::string what = "interval " + std::to_string(c.interval) + " delay " +
                             std::to_string(c.delay) + " repeat " + std::to_string(c.repeat);
    // Has to be an ASSERT: with no calls, frames[0] below would read an empty vector.
    ASSERT_EQ(static_cast<int>(frames.size()), c.calls) << what;
    EXPECT_EQ(frames[0], c.firstFrame) << what;
    if (c.calls > 1) {
      EXPECT_EQ(frames[1], c.secondFrame) << what;
    }
  }
}

TEST_F(SchedulerFixture, AnEveryFrameTimerKeepsNoRemainder) {
  // Long every-frame running must not leave a store of time that a new interval then spends.
  int calls = 0;
  node_->schedule("k", [&](float) { ++calls; }, 0);
  step(600);
  EXPECT_EQ(calls, 600);
  calls = 0;
  // The key is still scheduled, so this changes the running timer. If the 10 s already run were
  // kept as credit, calls would come long before frame 30; the two expected calls are those at
  // frames 30 and 60.
  node_->schedule("k", [&](float) { ++calls; }, 0.5f);
  step(60);
  EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerFixture, AtMostOncePerFrameKeepingTheRemainder) {
  int calls = 0;
  node_->schedule("t", [&](float) { ++calls; }, 0.05f);
  step(1, 0.1);  // two intervals' worth in one frame: one call, the rest kept
  EXPECT_EQ(calls, 1);
  // A zero-length frame adds no time, so this call can only come from the 0.05 s left by the frame
  // before.
  step(1, 0.0);  // the kept remainder is due already
  EXPECT_EQ(calls, 2);
  // 0.1 - 0.05 - 0.05 leaves nothing, so no further call is due.
  step(1, 0.0);
  EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerFixture, ScheduleOnceFiresOnceAfterItsDelay) {
  int calls = 0;
  node_->scheduleOnce("once", [&](float) { ++calls; }, 0.5f);
  // 0.5 s is 30 frames, so this stops one frame short of the call.
  step(29);
  EXPECT_EQ(calls, 0);
  step(1);
  EXPECT_EQ(calls, 1);
  step(60);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(node_->isScheduled("once"));
}

// The second schedule replaces both callback and interval: had the old interval stayed, three
// frames (0.05 s) would give no call at all.
TEST_F(SchedulerFixture, SchedulingAKeyAgainUpdatesIt) {
  int a = 0, b = 0;
  node_->schedule("k", [&](float) { ++a; }, 0.1f);
  node_->schedule("k", [&](float) { ++b; }, 0);
  step(3);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 3);
}

TEST_F(SchedulerFixture, ReschedulingAKeyThatFiredStartsItsCountAgain) {
  // A repeating key turned into a one-shot still waits for its delay.
  int ticks = 0, once = 0;
  node_->schedule("k", [&](float) { ++ticks; }, 0.1f);
  step(12);
  EXPECT_EQ(ticks, 2);
  node_->scheduleOnce("k", [&](float) { ++once; }, 0.5f);
  // 25 frames are about 0.42 s, still short of the 0.5 s delay. The ten that follow pass frame 30,
  // where the one call falls.
  step(25);
  EXPECT_EQ(once, 0);
  step(10);
  EXPECT_EQ(once, 1);
  step(60);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(node_->isScheduled("k"));

  // A new repeat count counts from the rescheduling, not from the first start.
  int calls = 0;
  node_->schedule("r", [&](float) { ++calls; }, 0.1f, 1);
  // Frame 6 makes the first of the two calls that repeat 1 allows, leaving one to go.
  step(7);
  EXPECT_EQ(calls, 1);
  // Grants two fresh calls, for three in total. If the earlier call still counted, only one would
  // follow and the total would be 2.
  node_->schedule("r", [&](float) { ++calls; }, 0.1f, 1);
  step(60);
  EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerFixture, UnschedulingAndReschedulingFromInsideTheCallback) {
  int calls = 0;
  node_->schedule("self", [&](float) {
    ++calls;
    node_->unschedule("self");
  });
  int added = 0;
  node_->schedule("adder", [&](float) {
    node_->unschedule("adder");
    // This callback outlives the one that creates it, which is fine because added belongs to the
    // test body.
    node_->schedule("added", [&](float) { ++added; });
  });
  step(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(added, 0);  // a timer added in a callback counts from the next frame
  step(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(added, 2);
}

// The update is registered last but must run first, and the keys "first" and "second" are given in
// reverse, so neither the order of registration across the two kinds nor a sort by key could
// produce the expected log.
TEST_F(SchedulerFixture, OrderInATickIsUpdatesThenTimersInOrderAdded) {
  std::vector<std::string> log;
  class Updater : public Node {
   public:
    explicit Updater(std::vector<std::string>* l) : l_(l) {}
    void update(float) override { l_->push_back("update"); }

   private:
    std::vector<std::string>* l_;
  };
  Node* u = new Updater(&log);
  u->autorelease();
  scene_->addChild(u);
  node_->schedule("second", [&](float) { log.push_back("timer b"); });
  u->schedule("first", [&](float) { log.push_back("timer a"); });
  u->scheduleUpdate();
  step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "timer b", "timer a"}));
}

TEST_F(SchedulerFixture, TimeScaleAndDirectorPause) {
  int calls = 0;
  node_->schedule("t", [&](float) { ++calls; }, 0.1f);
  Director::getInstance()->getScheduler().setTimeScale(0.5f);
  // 12 frames * 1/60 s * 0.5 = 0.1 s, exactly one interval.
  step(12);  // 0.1 s of scaled time
  EXPECT_EQ(calls, 1);
  Director::getInstance()->getScheduler().setTimeScale(1.0f);
  Director::getInstance()->pause();
  step(60);
  EXPECT_EQ(calls, 1);
  Director::getInstance()->resume();
  // Six frames are one whole interval, so exactly one more call shows that the 60 paused frames
  // added no time to the timer.
  step(6);
  EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerFixture, FrameTimeIsClamped) {
  float seen = 0;
  node_->schedule("t", [&](float dt) { seen = dt; });
  step(1, 5.0);  // a long stall counts as 0.1 s
  EXPECT_FLOAT_EQ(seen, 0.1f);
}

TEST_F(SchedulerFixture, PerNodePauseLeavesChildrenRunning) {
  Node* child = Node::create();
  node_->addChild(child);
  int parentCalls = 0, childCalls = 0;
  node_->schedule("p", [&](float) { ++parentCalls; });
  child->schedule("c", [&](float) { ++childCalls; });
  node_->pauseSchedulerAndActions();
  step(3);
  EXPECT_EQ(parentCalls, 0);
  EXPECT_EQ(childCalls, 3);
  node_->resumeSchedulerAndActions();
  step(1);
  EXPECT_EQ(parentCalls, 1);
}

// Clearing a node's timers and actions must not clear its paused state with them: whatever is
// added afterwards has to wait for the resume too.
TEST_F(SchedulerFixture, APausedNodeStaysPausedWhenItDropsItsTimersAndActions) {
  node_->pauseSchedulerAndActions();
  node_->stopAllActions();
  node_->unscheduleAllSelectors();
  int calls = 0;
  node_->schedule("t", [&](float) { ++calls; });
  node_->runAction(MoveBy::create(1, Point(60, 0)));
  step(10);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(node_->getPositionX(), 0);
  node_->resumeSchedulerAndActions();
  // 30 frames are half of the one-second move, so x reaches 30 of 60. Had the ten paused frames
  // counted, it would be at 40.
  step(30);
  EXPECT_EQ(calls, 30);
  EXPECT_NEAR(node_->getPositionX(), 30, 1e-3);
}

TEST_F(SchedulerFixture, StopAnimationStopsWholeFrames) {
  int calls = 0;
  node_->schedule("t", [&](float) { ++calls; });
  Director::getInstance()->stopAnimation();
  // Called directly because step() drops the result; false says that the frame was not run.
  EXPECT_FALSE(Director::getInstance()->drawFrame(1.0 / 60));
  EXPECT_EQ(calls, 0);
  Director::getInstance()->startAnimation();
  step(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerFixture, SceneReplacementWaitsForTheNextFrame) {
  Scene* next = Scene::create();
  Director* d = Director::getInstance();
  std::vector<std::string> log;
  // Logs which scene is running at the moment the timer fires, which places the switch after the
  // timers within the frame.
  node_->schedule("old", [&](float) {
    log.push_back(d->getRunningScene() == scene_ ? "old running" : "new running");
  });
  d->replaceScene(next);
  EXPECT_EQ(d->getRunningScene(), scene_);
  step(1);  // the old scene's timers still run this frame, then the switch happens
  EXPECT_EQ(log, (std::vector<std::string>{"old running"}));
  EXPECT_EQ(d->getRunningScene(), next);
  step(2);
  EXPECT_EQ(log.size(), 1u);  // the old scene was cleaned up
}
