// The actions: end states, progress on the way, composite timing, tags, removal and pausing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

using Prepare = std::function<void(Node*)>;
using Make = std::function<Action*()>;
using Check = std::function<void(Node*)>;

// Runs the engine's actions on nodes in a live scene and checks the nodes after a known number of
// frames. Simple actions go through tables of cases, each of which prepares a fresh node, runs an
// action on it, steps the director and checks the result. Composites, tags, stopping, removal and
// pausing have tests of their own, which note the frames callbacks ran in or log names in order.
// Time moves only through step, at 1/60 s a frame unless told otherwise, so a one-second action is
// due to end on frame 60.
class ActionsTest : public NodeInSceneTest {
 protected:
  // Frames are counted from 1, so a callback can note the frame it ran in.
  void step(int frames = 1, double dt = 1.0 / 60) {
    // The count goes up before the frame is drawn, so a callback in the very first frame reads 1
    // and not 0.
    for (int i = 0; i < frames; ++i) {
      ++frame_;
      Director::getInstance()->drawFrame(dt);
    }
  }
  // A fresh node in the scene, prepared, then running the action.
  Node* nodeRunning(Action* action, const Prepare& prepare = nullptr) {
    Node* n = Node::create();
    scene_->addChild(n);
    // The starting state is set before the action is run; an empty function means the node keeps
    // its defaults.
    if (prepare) prepare(n);
    n->runAction(action);
    return n;
  }
  // The vector is held by reference, so it must outlive every frame in which the action can still
  // fire.
  CallFunc* noteFrame(std::vector<int>& frames) {
    return CallFunc::create([this, &frames] { frames.push_back(frame_); });
  }

  // Counts every frame drawn in the test, not those since an action began, and goes on counting
  // while the director is paused.
  int frame_ = 0;
};

// Tells the test when it is freed.
class Probe : public Node {
 public:
  explicit Probe(bool* freed) : freed_(freed) {}
  // Writes through the pointer, so the flag has to outlive the node.
  ~Probe() override { *freed_ = true; }
  // Autoreleased, so once it is added to the scene the test holds no reference that would keep it
  // from being freed.
  static Probe* create(bool* freed) {
    auto* p = new Probe(freed);
    p->autorelease();
    return p;
  }

 private:
  bool* freed_;
};

// Notes its name at every step, for a long time.
class Note : public ActionInterval {
 public:
  // A duration of 100 s is 6000 frames, so a note never ends by itself within a test and leaves
  // only by being stopped.
  static Note* create(std::vector<std::string>* log, std::string name) {
    auto* n = new Note(log, std::move(name));
    n->initWithDuration(100);
    n->autorelease();
    return n;
  }
  // The progress is ignored: the log shows which actions were stepped and in what order.
  void update(float) override { log_->push_back(name_); }

 private:
  Note(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  // Borrowed from the test, which clears it before each frame it looks at.
  std::vector<std::string>* log_;
  std::string name_;
};

// An action run on a fresh node after `prepare`, checked after `frames` frames.
struct NodeCase {
  const char* what;
  Prepare prepare;
  // A factory and not a ready action, so each case builds its action only when its turn comes.
  Make make;
  // In the table of end states this is the frame the action must end on; in the progress table it
  // is how far to step before the check.
  int frames;
  Check check;
};

// Compares without tolerance, so it suits only values an action must reach exactly.
void expectAt(Node* n, float x, float y) {
  EXPECT_EQ(n->getPositionX(), x);
  EXPECT_EQ(n->getPositionY(), y);
}

}  // namespace

// Each case is stepped to one frame before its end, where the action must still be running, and
// then one frame more, where it must be gone. 1/60 has no exact binary form, so sixty of them may
// not add up to exactly 1, yet the action may end neither early nor late.
TEST_F(ActionsTest, EachActionEndsExactlyAtItsTargetOnItsLastFrame) {
  // frames: the frame it must end on.
  const NodeCase cases[] = {
      {"MoveBy", [](Node* n) { n->setPosition(10, 20); },
       [] { return MoveBy::create(1, Point(100, -50)); }, 60,
       [](Node* n) { expectAt(n, 110, -30); }},
      // start + (end - start) misses 0.3 by a rounding step: the end must be the target itself.
      {"MoveTo", [](Node* n) { n->setPosition(100000.1f, 0.7f); },
       [] { return MoveTo::create(0.5f, Point(0.3f, 7.7f)); }, 30,
       [](Node* n) { expectAt(n, 0.3f, 7.7f); }},
      {"JumpBy", [](Node* n) { n->setPosition(5, 5); },
       [] { return JumpBy::create(1, Point(60, 0), 40, 3); }, 60,
       [](Node* n) { expectAt(n, 65, 5); }},
      {"JumpTo", [](Node* n) { n->setPosition(100000.1f, 100.3f); },
       [] { return JumpTo::create(0.5f, Point(13.3f, 2.1f), 20, 2); }, 30,
       [](Node* n) { expectAt(n, 13.3f, 2.1f); }},
      {"ScaleTo one factor leaves the turn alone", [](Node* n) { n->setTurnY(30); },
       [] { return ScaleTo::create(1, 2); }, 60,
       [](Node* n) {
         // One factor must reach both axes, and the turn of 30 set beforehand must come through
         // untouched.
         EXPECT_EQ(n->getScaleX(), 2);
         EXPECT_EQ(n->getScaleY(), 2);
         EXPECT_EQ(n->getTurnY(), 30);
       }},
      {"ScaleTo two factors", [](Node*) {}, [] { return ScaleTo::create(1, 0.3f, 3.7f); }, 60,
       [](Node* n) {
         EXPECT_EQ(n->getScaleX(), 0.3f);
         EXPECT_EQ(n->getScaleY(), 3.7f);
       }},
      {"ScaleBy multiplies", [](Node* n) { n->setScale(1.5f, 4); },
       [] { return ScaleBy::create(1, 2, 0.5f); }, 60,
       [](Node* n) {
         // Each axis has its own factor: 1.5 * 2 = 3 and 4 * 0.5 = 2.
         EXPECT_EQ(n->getScaleX(), 3);
         EXPECT_EQ(n->getScaleY(), 2);
       }},
      {"RotateBy", [](Node* n) { n->setRotation(10); }, [] { return RotateBy::create(1, 90); }, 60,
       [](Node* n) { EXPECT_EQ(n->getRotation(), 100); }},
      {"RotateTo across 360", [](Node* n) { n->setRotation(350); },
       [] { return RotateTo::create(1, 10.3f); }, 60,
       [](Node* n) { EXPECT_EQ(n->getRotation(), 10.3f); }},
      {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1); }, 60,
       [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
      {"FadeOut", [](Node*) {}, [] { return FadeOut::create(1); }, 60,
       [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
      {"FadeTo from the current opacity", [](Node* n) { n->setOpacity(200); },
       [] { return FadeTo::create(1, 100); }, 60, [](Node* n) { EXPECT_EQ(n->getOpacity(), 100); }},
      {"TintTo", [](Node*) {}, [] { return TintTo::create(1, 10, 20, 30); }, 60,
       [](Node* n) {
         // The extra parentheses keep the macro from splitting the braces at their commas.
         EXPECT_EQ(n->getColor(), (Color3B{10, 20, 30}));
       }},
      {"Blink leaves a shown node shown", [](Node*) {}, [] { return Blink::create(1, 3); }, 60,
       [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
      {"Blink leaves a hidden node hidden", [](Node* n) { n->setVisible(false); },
       [] { return Blink::create(1, 4); }, 60, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
      {"TurnY", [](Node* n) { n->setScaleX(2); }, [] { return TurnY::create(1, 0.1f, 179.7f); }, 60,
       [](Node* n) {
         // The turn has to end on its target without being folded into the horizontal scale, which
         // stays 2.
         EXPECT_EQ(n->getTurnY(), 179.7f);
         EXPECT_EQ(n->getScaleX(), 2);
       }},
      {"DelayTime", [](Node*) {}, [] { return DelayTime::create(1); }, 60,
       [](Node* n) { expectAt(n, 0, 0); }},
      {"EaseExponentialIn", [](Node*) {},
       [] { return EaseExponentialIn::create(MoveBy::create(1, Point(100, 0))); }, 60,
       [](Node* n) { expectAt(n, 100, 0); }},
      {"EaseExponentialOut", [](Node*) {},
       [] { return EaseExponentialOut::create(MoveBy::create(1, Point(100, 0))); }, 60,
       [](Node* n) { expectAt(n, 100, 0); }},
      {"EaseSineInOut", [](Node*) {},
       [] { return EaseSineInOut::create(MoveBy::create(1, Point(100, 0))); }, 60,
       [](Node* n) { expectAt(n, 100, 0); }},
      {"zero duration ends on the first step", [](Node*) {},
       [] { return MoveBy::create(0, Point(5, 5)); }, 1, [](Node* n) { expectAt(n, 5, 5); }},
      {"negative duration ends on the first step", [](Node*) {},
       [] { return ScaleTo::create(-1, 3); }, 1, [](Node* n) { EXPECT_EQ(n->getScale(), 3); }},
      {"Show", [](Node* n) { n->setVisible(false); }, [] { return Show::create(); }, 1,
       [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
      {"Hide", [](Node*) {}, [] { return Hide::create(); }, 1,
       [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
  };
  for (const NodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Node* n = nodeRunning(c.make(), c.prepare);
    // For a case due on frame 1 this steps nothing, and the action must count as running as soon
    // as it is handed over.
    step(c.frames - 1);
    EXPECT_EQ(n->numberOfRunningActions(), 1u) << "ended early";
    step(1);
    EXPECT_EQ(n->numberOfRunningActions(), 0u) << "not ended on its last frame";
    c.check(n);
    step(5);  // nothing moves after the end
    c.check(n);
  }
}

// Stops partway and checks the curve. At half time the exponential ease in gives 2^-5 - 0.001, so
// 3.025 of 100, and the ease out gives 1 - 2^-5, so 96.875. The sine ease at a quarter gives (1 -
// cos 45°) / 2, so 14.645. One frame into 20 s the ease in formula comes out just below zero
// (about 0.00098 - 0.001), which is why that case demands no negative position.
TEST_F(ActionsTest, ProgressOnTheWay) {
  // RotateTo takes the shorter way: 350 to 10 is +20, so 360 at half time, and -170 to 170 is -20,
  // so -180. Exactly half a turn goes up, so 0 to -180 stands at 90. For the blinks, frames 6, 20
  // and 33 are 0.1, 0.33 and 0.55 s: hidden, shown, and hidden again in the second blink.
  const NodeCase cases[] = {
      {"MoveBy halfway", [](Node*) {}, [] { return MoveBy::create(1, Point(60, 0)); }, 30,
       [](Node* n) { EXPECT_NEAR(n->getPositionX(), 30, 1e-3); }},
      {"JumpBy at the top of its second jump", [](Node*) {},
       [] { return JumpBy::create(1, Point(60, 0), 40, 2); }, 45,
       [](Node* n) {
         // Frame 45 is three quarters of the way, which is one and a half of the two jumps, so the
         // node is at full height with x at 60 * 0.75.
         EXPECT_NEAR(n->getPositionX(), 45, 1e-3);
         EXPECT_NEAR(n->getPositionY(), 40, 1e-3);
       }},
      {"JumpBy back on the ground between jumps", [](Node*) {},
       [] { return JumpBy::create(1, Point(0, 0), 40, 2); }, 30,
       [](Node* n) { EXPECT_NEAR(n->getPositionY(), 0, 0.01); }},
      {"RotateTo goes up through 360, not back down", [](Node* n) { n->setRotation(350); },
       [] { return RotateTo::create(1, 10); }, 30,
       [](Node* n) { EXPECT_NEAR(n->getRotation(), 360, 1e-3); }},
      {"RotateTo from -170 to 170 goes down through -180", [](Node* n) { n->setRotation(-170); },
       [] { return RotateTo::create(1, 170); }, 30,
       [](Node* n) { EXPECT_NEAR(n->getRotation(), -180, 1e-3); }},
      {"RotateTo by exactly half a turn goes the positive way", [](Node*) {},
       [] { return RotateTo::create(1, -180); }, 30,
       [](Node* n) { EXPECT_NEAR(n->getRotation(), 90, 1e-3); }},
      {"FadeTo halfway", [](Node*) {}, [] { return FadeTo::create(1, 55); }, 30,
       [](Node* n) { EXPECT_NEAR(n->getOpacity(), 155, 1); }},
      {"TintTo halfway", [](Node*) {}, [] { return TintTo::create(1, 55, 255, 0); }, 30,
       [](Node* n) {
         // The node starts white: red is halfway from 255 to 55, green has nowhere to go and must
         // not waver, and blue is at 127.5, which the tolerance lets round either way.
         EXPECT_NEAR(n->getColor().r, 155, 1);
         EXPECT_EQ(n->getColor().g, 255);
         EXPECT_NEAR(n->getColor().b, 128, 1);
       }},
      // Two blinks: hidden for the first quarter of each half second, shown for the second.
      {"Blink hidden early in a blink", [](Node*) {}, [] { return Blink::create(1, 2); }, 6,
       [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
      {"Blink shown late in a blink", [](Node*) {}, [] { return Blink::create(1, 2); }, 20,
       [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
      {"Blink hidden again in the next blink", [](Node*) {}, [] { return Blink::create(1, 2); }, 33,
       [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
      {"TurnY halfway keeps the scale", [](Node* n) { n->setScaleX(2); },
       [] { return TurnY::create(1, 0, 90); }, 30,
       [](Node* n) {
         EXPECT_NEAR(n->getTurnY(), 45, 1e-3);
         EXPECT_EQ(n->getScaleX(), 2);
       }},
      {"ScaleTo during a turn keeps the turn", [](Node* n) { n->setTurnY(60); },
       [] { return ScaleTo::create(1, 2); }, 30,
       [](Node* n) {
         // Half of the way from the default scale of 1 to 2.
         EXPECT_NEAR(n->getScaleX(), 1.5f, 1e-4);
         EXPECT_EQ(n->getTurnY(), 60);
       }},
      {"EaseExponentialIn starts slow", [](Node*) {},
       [] { return EaseExponentialIn::create(MoveBy::create(1, Point(100, 0))); }, 30,
       [](Node* n) { EXPECT_NEAR(n->getPositionX(), 100 * (1.0 / 32 - 0.001), 0.01); }},
      {"EaseExponentialIn never runs backwards", [](Node*) {},
       [] { return EaseExponentialIn::create(MoveBy::create(20, Point(100, 0))); }, 1,
       [](Node* n) { EXPECT_GE(n->getPositionX(), 0); }},
      {"EaseExponentialOut starts fast", [](Node*) {},
       [] { return EaseExponentialOut::create(MoveBy::create(1, Point(100, 0))); }, 30,
       [](Node* n) { EXPECT_NEAR(n->getPositionX(), 100 * (1 - 1.0 / 32), 0.01); }},
      {"EaseSineInOut a quarter in", [](Node*) {},
       [] { return EaseSineInOut::create(MoveBy::create(1, Point(100, 0))); }, 15,
       [](Node* n) { EXPECT_NEAR(n->getPositionX(), 14.645, 0.01); }},
  };
  for (const NodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Node* n = nodeRunning(c.make(), c.prepare);
    step(c.frames);
    c.check(n);
    // These actions are still under way, so the node is taken out before the next case steps the
    // director again.
    n->removeFromParent();
  }
}

TEST_F(ActionsTest, SequenceRunsEachChildOnTheFrameItIsDue) {
  std::vector<int> fired;
  // The plain callback notes a frame number and the node callback notes -1, so one vector shows
  // both the timing and the order.
  node_->runAction(Sequence::create({MoveBy::create(1, Point(60, 0)), noteFrame(fired),
                                     CallFuncN::create([&fired](Node* n) {
                                       EXPECT_EQ(n->getPositionX(), 60);  // the move is over
                                       fired.push_back(-1);
                                     }),
                                     DelayTime::create(0.5f), noteFrame(fired)}));
  step(59);
  EXPECT_TRUE(fired.empty());
  // The move ends on frame 60, and both instants behind it must run in that same frame, in order.
  step(1);
  EXPECT_EQ(fired, (std::vector<int>{60, -1}));
  // The half-second delay counts from frame 60, so the last note is due on 90; the remaining 30
  // frames would show up a repeat.
  step(60);
  EXPECT_EQ(fired, (std::vector<int>{60, -1, 90}));  // and nothing ran twice
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceInstantsAtTheStartRunInOrderOnTheFirstFrame) {
  std::vector<std::string> log;
  node_->runAction(Sequence::create({
      CallFunc::create([&log] { log.push_back("a"); }),
      CallFunc::create([&log] { log.push_back("b"); }),
      MoveBy::create(0.1f, Point(0, 0)),
      CallFunc::create([&log] { log.push_back("c"); }),
  }));
  // The first frame has to run through both instants and go on into the move, rather than spend a
  // frame on each.
  step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  // The move lasts 0.1 s, which is six frames, so the last callback is due well within these ten.
  step(10);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ActionsTest, LaterChildrenStartFromWhereTheEarlierOnesLeftOff) {
  // MoveTo must read its start when its turn comes, at x = 100; had it been read when the sequence
  // was built, the node would stay at 0.
  node_->runAction(Sequence::create({MoveBy::create(0.5f, Point(100, 0)),
                                     MoveTo::create(0.5f, Point(0, 0)), ScaleBy::create(0.5f, 2)}));
  node_->setScale(3);  // read by ScaleBy when it starts, a second from now
  // Frame 45 is 0.75 s, halfway through the move from 100 back to 0.
  step(45);
  EXPECT_NEAR(node_->getPositionX(), 50, 1e-3);
  step(45);
  expectAt(node_, 0, 0);
  // The scale of 3 set after the sequence was started, times 2.
  EXPECT_EQ(node_->getScale(), 6);
}

TEST_F(ActionsTest, LeftoverTimeCarriesIntoWhatComesNext) {
  struct Case {
    const char* what;
    Make make;
    // These steps do not divide the durations evenly, so an action ends in the middle of a frame.
    int frames;  // of 0.1 s
    Point at;
  };
  // After three steps (0.3 s) a 0.25 s move has 0.05 s left over, a fifth of the next one: 20 of
  // 100, or 2 of 10 on top of the first 10. Seven steps make two full loops and 0.8 of a third, so
  // 28. Two steps of a 0.04 s loop make five runs, so several have to fit into one frame.
  const Case cases[] = {
      {"Sequence",
       [] {
         return Sequence::create(
             {MoveBy::create(0.25f, Point(100, 0)), MoveBy::create(0.25f, Point(0, 100))});
       },
       3, Point(100, 20)},
      {"Repeat", [] { return Repeat::create(MoveBy::create(0.25f, Point(10, 0)), 3); }, 3,
       Point(12, 0)},
      {"Repeat stops after its runs",
       [] { return Repeat::create(MoveBy::create(0.25f, Point(10, 0)), 3); }, 9, Point(30, 0)},
      {"RepeatForever", [] { return RepeatForever::create(MoveBy::create(0.25f, Point(10, 0))); },
       7, Point(28, 0)},
      {"RepeatForever shorter than a frame",
       [] { return RepeatForever::create(MoveBy::create(0.04f, Point(1, 0))); }, 2, Point(5, 0)},
      {"Spawn",
       [] {
         // The spawn lasts as long as its longer child, 0.25 s, so the numbers match those of the
         // plain sequence.
         return Sequence::create(
             {Spawn::create({MoveBy::create(0.25f, Point(100, 0)), DelayTime::create(0.15f)}),
              MoveBy::create(0.25f, Point(0, 100))});
       },
       3, Point(100, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* n = nodeRunning(c.make());
    step(c.frames, 0.1);
    EXPECT_NEAR(n->getPositionX(), c.at.x, 1e-3);
    EXPECT_NEAR(n->getPositionY(), c.at.y, 1e-3);
    // An endless loop would otherwise keep running through the cases that follow.
    n->removeFromParent();
  }
}

TEST_F(ActionsTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
  std::vector<int> fired;
  node_->runAction(Sequence::create(
      {Spawn::create({MoveBy::create(0.5f, Point(30, 0)), RotateBy::create(1, 90),
                      Sequence::create({DelayTime::create(0.25f), noteFrame(fired)}),
                      Hide::create(), noteFrame(fired)}),
       noteFrame(fired)}));
  step(1);
  EXPECT_FALSE(node_->isVisible());  // the instant child ran at once
  // Frame 30 is the end of the half-second move and the middle of the one-second turn.
  step(29);
  EXPECT_EQ(node_->getPositionX(), 30);  // the short child is done and stays done
  EXPECT_NEAR(node_->getRotation(), 45, 1e-3);
  step(30);
  EXPECT_EQ(node_->getRotation(), 90);
  // Frame 1 is the instant child, 15 the one after a quarter second, and 60 the callback that
  // waits for the longest child, the turn.
  EXPECT_EQ(fired, (std::vector<int>{1, 15, 60}));  // each child ran once
}

TEST_F(ActionsTest, RepeatRunsNTimesEachFromWhereTheLastEnded) {
  std::vector<int> fired;
  node_->runAction(
      Repeat::create(Sequence::create({MoveBy::create(0.25f, Point(10, 0)), noteFrame(fired)}), 3));
  step(15);
  EXPECT_EQ(node_->getPositionX(), 10);
  // The three runs are over on frame 45; the 30 frames beyond it would show a fourth.
  step(60);
  EXPECT_EQ(fired, (std::vector<int>{15, 30, 45}));
  EXPECT_EQ(node_->getPositionX(), 30);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);

  int calls = 0;
  node_->runAction(Repeat::create(CallFunc::create([&calls] { ++calls; }), 3));
  step(1);
  EXPECT_EQ(calls, 3);  // a repeated instant runs all its times at once
}

TEST_F(ActionsTest, RepeatForeverLoopsWithoutEnding) {
  std::vector<int> fired;
  node_->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(0.25f), noteFrame(fired)})));
  step(180);
  // Three seconds hold twelve loops of exactly 15 frames: the loop may neither lose a frame at
  // each restart nor drift.
  EXPECT_EQ(fired, (std::vector<int>{15, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165, 180}));
  EXPECT_EQ(node_->numberOfRunningActions(), 1u);

  // A zero-length loop runs once a frame, not without end.
  int calls = 0;
  node_->runAction(
      RepeatForever::create(Sequence::create({CallFunc::create([&calls] { ++calls; })})));
  step(10);
  EXPECT_EQ(calls, 10);
}

TEST_F(ActionsTest, TagsFindAndStopOneAction) {
  Node* other = Node::create();
  scene_->addChild(other);
  Action* move = node_->runAction(MoveBy::create(1, Point(60, 0)));
  move->setTag(7);
  Action* spin = node_->runAction(RotateBy::create(1, 60));
  spin->setTag(8);
  EXPECT_EQ(node_->getActionByTag(7), move);
  EXPECT_EQ(node_->getActionByTag(8), spin);
  // Tags belong to a node, so the same number finds nothing on another one.
  EXPECT_EQ(other->getActionByTag(7), nullptr);
  EXPECT_EQ(node_->getActionByTag(9), nullptr);

  step(30);
  node_->stopActionByTag(7);
  EXPECT_EQ(node_->getActionByTag(7), nullptr);
  step(30);
  EXPECT_NEAR(node_->getPositionX(), 30, 1e-3);  // stopped where it was
  EXPECT_EQ(node_->getRotation(), 60);           // the other went on to its end
  EXPECT_EQ(node_->getActionByTag(8), nullptr);  // finished actions are gone
}

TEST_F(ActionsTest, StoppingOneNodesActionsLeavesTheOthersRunningInTheirOrder) {
  std::vector<std::string> log;
  // Clears the log first, so the returned copy holds the steps of a single frame.
  auto frame = [&] {
    log.clear();
    step();
    return log;
  };
  using Names = std::vector<std::string>;
  Node* a = Node::create();
  Node* b = Node::create();
  Node* c = Node::create();
  for (Node* n : {a, b, c}) scene_->addChild(n);
  // The reference keeps the action alive after it is stopped, so that it can be run a second time.
  const RefPtr<Action> a1(a->runAction(Note::create(&log, "a1")));  // run again below
  b->runAction(Note::create(&log, "b1"));
  c->runAction(Note::create(&log, "c1"));
  Action* a2 = a->runAction(Note::create(&log, "a2"));
  EXPECT_EQ(frame(), (Names{"a1", "b1", "c1", "a2"}));  // in the order they were run

  // Running on another node what already runs changes nothing.
  b->runAction(a2);
  EXPECT_EQ(b->numberOfRunningActions(), 1u);
  // Stops only b1; a2 still belongs to the node it was first run on and keeps its place in the
  // order.
  b->stopAllActions();
  EXPECT_EQ(b->numberOfRunningActions(), 0u);
  EXPECT_EQ(a->numberOfRunningActions(), 2u);
  EXPECT_EQ(frame(), (Names{"a1", "c1", "a2"}));
  a->stopAction(a1.get());
  EXPECT_EQ(frame(), (Names{"c1", "a2"}));

  // A node that goes away mid-frame takes its actions with it, even those still due this frame.
  Node* d = Node::create();
  scene_->addChild(d);
  // This callback was run before d1 and so is stepped before it: d leaves the tree while its own
  // note is still due in the same frame, and d1 must not appear in the log.
  b->runAction(CallFunc::create([d] { d->removeFromParent(); }));
  d->runAction(Note::create(&log, "d1"));
  EXPECT_EQ(frame(), (Names{"c1", "a2"}));
  EXPECT_EQ(scene_->getChildrenCount(), 4u);  // the fixture's node, a, b and c

  // A stopped action may run again, after the others.
  a->runAction(a1.get());
  // Removing c takes c1 with it, which leaves a2 and then a1, now behind it because it was run
  // again later.
  c->removeFromParent();
  EXPECT_EQ(frame(), (Names{"a2", "a1"}));
}

TEST_F(ActionsTest, StoppingASequenceMidBlinkRestoresVisibility) {
  Action* seq = node_->runAction(Sequence::create({DelayTime::create(0.1f), Blink::create(1, 2)}));
  // Twelve frames are 0.2 s: 0.1 s of delay and 0.1 s of the blink, which hides the node for its
  // first quarter second.
  step(12);
  ASSERT_FALSE(node_->isVisible());
  // The stop has to reach the child running inside the sequence, because it is the blink that
  // knows the visibility to give back.
  node_->stopAction(seq);
  EXPECT_TRUE(node_->isVisible());
}

TEST_F(ActionsTest, RemoveSelfEndsEverythingAndFreesTheNode) {
  struct Case {
    const char* what;
    // The argument is a callback placed after the removal; if it runs, the composite went on
    // without its node.
    std::function<Action*(std::function<void()> mustNotRun)> make;
  };
  auto later = [](std::function<void()> fn) { return CallFunc::create(std::move(fn)); };
  // Each composite has its own way of going on after a child ends, so each is tried. In the spawn
  // the forbidden callback is due in the very frame of the removal; in the repeat the removal
  // comes on the first frame with two more runs to go.
  const Case cases[] = {
      {"last in a sequence",
       [](auto) {
         return Sequence::create({MoveBy::create(0.1f, Point(5, 0)), RemoveSelf::create()});
       }},
      {"followed by more",
       [&later](auto bad) {
         return Sequence::create({MoveBy::create(0.1f, Point(5, 0)), RemoveSelf::create(),
                                  later(bad), MoveBy::create(0.1f, Point(5, 0)), later(bad)});
       }},
      {"in a spawn",
       [&later](auto bad) {
         return Spawn::create({Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}),
                               Sequence::create({DelayTime::create(0.1f), later(bad)}),
                               MoveBy::create(1, Point(5, 0))});
       }},
      {"in a repeat",
       [&later](auto bad) {
         return Repeat::create(Sequence::create({RemoveSelf::create(), later(bad)}), 3);
       }},
      {"in a loop",
       [&later](auto bad) {
         return RepeatForever::create(
             Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(), later(bad)}));
       }},
      {"eased",
       [&later](auto bad) {
         return EaseSineInOut::create(
             Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(), later(bad)}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool freed = false, ranAfterRemoval = false;
    Probe* probe = Probe::create(&freed);
    scene_->addChild(probe);
    probe->runAction(c.make([&ranAfterRemoval] { ranAfterRemoval = true; }));
    probe->runAction(MoveBy::create(2, Point(0, 10)));  // stopped by the cleanup as well
    // Ten frames are about 0.17 s, enough for the 0.1 s that passes before the removal in the
    // slowest cases.
    step(10);
    // Neither the composite nor the second move, which had nearly two seconds to go, may keep the
    // node alive.
    EXPECT_TRUE(freed);
    EXPECT_FALSE(ranAfterRemoval);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);  // only the fixture's node
    // With the node gone, an action left behind would still be stepped in these frames.
    step(10);
  }
}

TEST_F(ActionsTest, ActionsWaitForTheNodeToEnterAndPauseWhileItIsOut) {
  Node* n = Node::create();
  n->retain();  // kept out of the tree for a while
  n->runAction(MoveBy::create(1, Point(60, 0)));
  // Half a second passes outside the tree and must not count towards the move.
  step(30);
  EXPECT_EQ(n->getPositionX(), 0);
  scene_->addChild(n);
  step(30);
  EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
  // Without the cleanup the action stays with the node and only waits, keeping the half it has
  // done.
  n->removeFromParentAndCleanup(false);
  step(30);
  EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
  scene_->addChild(n);
  // The scene holds the node again, so the reference taken above can be given back.
  n->release();
  // With the 30 frames from before this makes 59 spent in the tree, so the move has one to go.
  step(29);
  EXPECT_EQ(n->numberOfRunningActions(), 1u);
  step(1);
  EXPECT_EQ(n->getPositionX(), 60);
}

TEST_F(ActionsTest, AnActionRunBeforeTheNodeEntersStartsFromItsStateOnEntering) {
  Node* n = Node::create();
  n->runAction(MoveBy::create(0.5f, Point(30, 0)));
  n->runAction(FadeIn::create(0.5f));
  // Set after the actions were run but before the node enters: they must start from here, so the
  // move is at 100 + 15 at half time and the fade at about 128.
  n->setPosition(100, 0);
  n->setOpacity(0);
  scene_->addChild(n);
  step(15);
  EXPECT_NEAR(n->getPositionX(), 115, 1e-3);
  EXPECT_NEAR(n->getOpacity(), 128, 1);
  step(15);
  expectAt(n, 130, 0);
  EXPECT_EQ(n->getOpacity(), 255);
}

TEST_F(ActionsTest, DirectorPauseFreezesActions) {
  std::vector<int> fired;
  node_->runAction(Sequence::create({MoveBy::create(1, Point(60, 0)), noteFrame(fired)}));
  step(30);
  Director::getInstance()->pause();
  step(30);
  EXPECT_NEAR(node_->getPositionX(), 30, 1e-3);
  EXPECT_TRUE(fired.empty());
  Director::getInstance()->resume();
  step(30);
  EXPECT_EQ(node_->getPositionX(), 60);
  // The 30 paused frames are counted too, so the 60th frame the action lived through is number 90.
  EXPECT_EQ(fired, (std::vector<int>{90}));
}

TEST_F(ActionsTest, BadInputIsSafe) {
  // Wrapping nothing gives null, not an action that would fail when stepped.
  EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
  EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
  EXPECT_EQ(EaseExponentialIn::create(nullptr), nullptr);
  EXPECT_EQ(EaseExponentialOut::create(nullptr), nullptr);
  EXPECT_EQ(EaseSineInOut::create(nullptr), nullptr);

  // Null children are skipped; empty composites end at once.
  int calls = 0;
  Sequence* seq = Sequence::create({nullptr, CallFunc::create([&calls] { ++calls; }), nullptr});
  // An instant takes no time and the null children add none.
  EXPECT_EQ(seq->getDuration(), 0);
  node_->runAction(seq);
  node_->runAction(Spawn::create({nullptr, MoveBy::create(0.5f, Point(10, 0))}));
  node_->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
  node_->runAction(Spawn::create(std::vector<FiniteTimeAction*>{}));
  // A negative count of blinks must leave the node shown at the end.
  node_->runAction(Blink::create(0.5f, -2));
  Node* jumper = Node::create();
  scene_->addChild(jumper);
  jumper->runAction(JumpBy::create(0.5f, Point(0, 10), 30, -1));
  step(15);
  EXPECT_NEAR(jumper->getPositionY(), 5, 1e-3);  // no jumps: a straight move
  step(15);
  EXPECT_EQ(calls, 1);
  // Of all the actions run on this node only the spawn moves it, by 10.
  expectAt(node_, 10, 0);
  EXPECT_TRUE(node_->isVisible());
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

// --- stopping composites ----------------------------------------------------------------------

TEST_F(ActionsTest, StoppingASpawnStopsEachOfItsChildren) {
  struct Case {
    const char* what;
    // Gets both the node and the spawn; each way of stopping uses what it needs.
    std::function<void(Node*, Action*)> stop;
  };
  // All four ways must reach both children: the blink has to restore the visibility and the move
  // has to stand still.
  const Case cases[] = {
      {"by the action", [](Node* n, Action* a) { n->stopAction(a); }},
      {"by its tag", [](Node* n, Action*) { n->stopActionByTag(4); }},
      {"with all actions", [](Node* n, Action*) { n->stopAllActions(); }},
      {"by the node's cleanup", [](Node* n, Action*) { n->removeFromParentAndCleanup(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* n = Node::create();
    scene_->addChild(n);
    // The cleanup case takes the node out of the scene, so without this reference the checks after
    // it could touch a freed node.
    n->retain();
    // Two blinks in a second hide the node for the first 0.25 s, so it is hidden after 12 frames,
    // which are 0.2 s.
    Action* spawn = Spawn::create({MoveBy::create(1, Point(60, 0)), Blink::create(1, 2)});
    spawn->setTag(4);
    n->runAction(spawn);
    step(12);  // the blink hides the node here
    ASSERT_FALSE(n->isVisible());
    c.stop(n, spawn);
    EXPECT_TRUE(n->isVisible()) << "the blink gives back the visibility it found";
    // Read after the stop, since what matters is that the node stays where the stop left it, not
    // where that is.
    const float x = n->getPositionX();
    step(30);
    EXPECT_EQ(n->getPositionX(), x) << "the move stopped with it";
    EXPECT_TRUE(n->isVisible());
    n->release();
  }
}
