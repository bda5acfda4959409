// Skeletal armatures from a tiny export and sheet written by the test: events, poses, drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Missing.h"
#include "engine/core/Layer.h"
#include "engine/media/Armature.h"
#include "tests/support/GfxFixtures.h"

using namespace engine;

namespace {

// A red body 20 x 40 standing on the origin, and a half-transparent green arm 10 x 10 on it.
// "idle" (10 frames, loops) slides the arm 20 px right; "swing" (6 frames, once) drops it 12 px
// and fires "hit" on frame 3.
const char* kExport = R"({
  "version": 1,
  "armatures": [{
    "name": "hero",
    "bones": [
      {"name": "body", "parent": "", "display": "body.png", "z": 0, "x": 0, "y": 20},
      {"name": "arm", "parent": "body", "display": "arm.png", "z": 1, "x": 10, "y": 10,
       "opacity": 128}
    ],
    "movements": [
      {"name": "idle", "duration": 10, "frameRate": 60, "loop": true, "durationTo": 0,
       "bones": {"arm": [{"frame": 0, "x": 0}, {"frame": 10, "x": 20}]}},
      {"name": "swing", "duration": 6, "frameRate": 60, "loop": false,
       "bones": {"arm": [{"frame": 0, "x": 0, "y": 0}, {"frame": 6, "y": -12}]},
       "events": [{"frame": 3, "name": "hit"}]}
    ]
  }]
})";

const char* const kEventNames[] = {"START", "COMPLETE", "LOOP_COMPLETE"};

class ArmatureTest : public AssetDirTest {
 protected:
  void SetUp() override {
    AssetDirTest::SetUp();
    writePicture("Xml/hero0.png", 32, 48, [](int x, int) {
      return x < 20 ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255};
    });
    writeText("Xml/hero0.plist", sheetXml(frameXml("body.png", Rect(0, 0, 20, 40)) +
                                          frameXml("arm.png", Rect(20, 0, 10, 10))));
    writeText("Xml/hero.ExportJson", kExport);
    ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo(
        "Xml/hero0.png", "Xml/hero0.plist", "Xml/hero.ExportJson"));
    layer_ = Layer::create();
    runLayer(layer_);
  }

  Armature* make(Point at = {300, 200}) {
    Armature* a = Armature::create("hero");
    a->setPosition(at);
    layer_->addChild(a);
    anim_ = a->getAnimation();
    return a;
  }
  // Records every event as "<frame> <what>", the frame counted by run().
  void record(Armature* a) {
    a->getAnimation()->setMovementEventCallFunc(
        [this](Armature*, MovementEventType type, const std::string& id) {
          events_.push_back(std::to_string(frame_) + " " + kEventNames[static_cast<int>(type)] +
                            " " + id);
        });
    a->getAnimation()->setFrameEventCallFunc([this](const std::string&, const std::string& event,
                                                    int origin, int) {
      events_.push_back(std::to_string(frame_) + " event " + event + "@" + std::to_string(origin));
    });
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) {
      ++frame_;
      step();
    }
  }
  float armX(Armature* a) { return a->getBone("arm")->armaturePosition().x; }
  float armY(Armature* a) { return a->getBone("arm")->armaturePosition().y; }

  Layer* layer_ = nullptr;
  ArmatureAnimation* anim_ = nullptr;
  std::vector<std::string> events_;
  int frame_ = 0;
};

TEST_F(ArmatureTest, EventsArriveAfterTheStepInOrderAndOnTheirFrame) {
  Armature* a = make();
  record(a);
  // Like the hero: a finished swing goes back to idle from inside the handler.
  anim_->setMovementEventCallFunc(
      [this](Armature* arm, MovementEventType type, const std::string& id) {
        events_.push_back(std::to_string(frame_) + " " + kEventNames[static_cast<int>(type)] + " " +
                          id);
        if (type == MovementEventType::COMPLETE) arm->getAnimation()->play("idle");
      });

  anim_->play("idle");
  EXPECT_TRUE(events_.empty());  // nothing from inside play()
  run(25);
  anim_->play("swing");
  EXPECT_EQ(events_.size(), 3u);
  run(16);

  const std::vector<std::string> want = {
      "1 START idle",   "10 LOOP_COMPLETE idle", "20 LOOP_COMPLETE idle", "26 START swing",
      "28 event hit@3", "31 COMPLETE swing",     "32 START idle",         "41 LOOP_COMPLETE idle",
  };
  EXPECT_EQ(events_, want);
}

TEST_F(ArmatureTest, LoopAndStretchOverridesChangeWhichEventsCome) {
  struct Case {
    const char* movement;
    int durationTween, loop;
    std::vector<std::string> events;  // over 25 frames
  };
  const Case cases[] = {
      {"swing", -1, -1, {"1 START swing", "3 event hit@3", "6 COMPLETE swing"}},
      {"swing",
       -1,
       1,
       {"1 START swing", "3 event hit@3", "6 LOOP_COMPLETE swing", "9 event hit@3",
        "12 LOOP_COMPLETE swing", "15 event hit@3", "18 LOOP_COMPLETE swing", "21 event hit@3",
        "24 LOOP_COMPLETE swing"}},
      {"idle", -1, 0, {"1 START idle", "10 COMPLETE idle"}},
      {"idle", 20, -1, {"1 START idle", "20 LOOP_COMPLETE idle"}},  // stretched to 20 frames
      {"swing", 12, -1, {"1 START swing", "6 event hit@3", "12 COMPLETE swing"}},
  };
  for (const Case& c : cases) {
    Armature* a = make();
    events_.clear();
    frame_ = 0;
    record(a);
    anim_->play(c.movement, -1, c.durationTween, c.loop);
    run(25);
    EXPECT_EQ(events_, c.events) << c.movement << " tween " << c.durationTween << " loop "
                                 << c.loop;
    a->removeFromParent();
  }
}

TEST_F(ArmatureTest, BonesInterpolateBetweenKeyframesWithTheChosenEasing) {
  struct Case {
    int easing;
    float armX;  // the arm rests at x 10; idle slides it by 0..20
  };
  const Case cases[] = {{10000, 20}, {0, 20}, {1, 15}, {2, 25}, {3, 20}, {-1, 10}};
  for (const Case& c : cases) {
    Armature* a = make();
    a->getAnimation()->play("idle", -1, -1, -1, c.easing);
    step(5);  // half way from frame 0 to frame 10
    EXPECT_NEAR(armX(a), c.armX, 1e-3) << "easing " << c.easing;
    EXPECT_NEAR(armY(a), 30, 1e-3);
    a->removeFromParent();
  }
}

TEST_F(ArmatureTest, SwitchingBlendsFromTheCurrentPose) {
  Armature* a = make();
  anim_->play("idle");
  step(5);  // arm offset (10, 0)
  anim_->play("swing", 4);
  step(2);  // half way through the blend to swing's frame 2, offset (0, -4)
  EXPECT_NEAR(armX(a), 15, 1e-3);
  EXPECT_NEAR(armY(a), 28, 1e-3);
  step(2);  // the blend is over: swing alone, frame 4
  EXPECT_NEAR(armX(a), 10, 1e-3);
  EXPECT_NEAR(armY(a), 22, 1e-3);
}

TEST_F(ArmatureTest, PauseFreezesThePoseAndTheEvents) {
  Armature* a = make();
  record(a);
  anim_->play("idle");
  run(3);
  anim_->pause();
  EXPECT_FALSE(anim_->isPlaying());
  const float frozen = armX(a);
  run(20);
  EXPECT_EQ(armX(a), frozen);
  EXPECT_EQ(events_, std::vector<std::string>{"1 START idle"});
  anim_->resume();
  EXPECT_TRUE(anim_->isPlaying());
  run(1);
  EXPECT_NEAR(armX(a), frozen + 2, 1e-3);
  run(6);
  EXPECT_EQ(events_.back(), "30 LOOP_COMPLETE idle");
}

TEST_F(ArmatureTest, MovementsByIndexAndName) {
  Armature* a = make();
  EXPECT_EQ(anim_->getMovementCount(), 2);
  EXPECT_TRUE(anim_->hasMovement("swing"));
  EXPECT_FALSE(anim_->hasMovement("run"));
  EXPECT_EQ(anim_->getCurrentMovementID(), "");

  anim_->playByIndex(1);
  EXPECT_EQ(anim_->getCurrentMovementID(), "swing");
  anim_->playByIndex(2);  // no such index: nothing changes
  anim_->play("run");
  EXPECT_EQ(anim_->getCurrentMovementID(), "swing");
  step(6);
  EXPECT_FALSE(anim_->isPlaying());
  EXPECT_TRUE(anim_->isComplete());
  EXPECT_NEAR(armY(a), 18, 1e-3);  // holds the last pose
  anim_->playByIndex(0);
  EXPECT_EQ(anim_->getCurrentMovementID(), "idle");
  EXPECT_TRUE(anim_->isPlaying());
}

TEST_F(ArmatureTest, DrawsBonesAboutItsFeetWithMirroringAndOpacity) {
  Armature* a = make({300, 200});
  // Rest bounds: the body (-10..10, 0..40) and the arm (5..15, 25..35).
  EXPECT_EQ(a->getContentSize(), Size(25, 40));
  EXPECT_EQ(a->getAnchorPoint(), Point(0.5f, 0.0f));
  struct Case {
    float scaleX;
    uint8_t opacity;
    Color4B body;  // at (300, 220)
    Point armAt;   // where the arm shows
    Color4B arm;
  };
  const Case cases[] = {
      {1, 255, {255, 0, 0, 255}, {313, 230}, {0, 128, 0, 255}},
      {-1, 255, {255, 0, 0, 255}, {287, 230}, {0, 128, 0, 255}},
      {1, 128, {128, 0, 0, 255}, {313, 230}, {0, 64, 0, 255}},
  };
  for (const Case& c : cases) {
    a->setScaleX(c.scaleX);
    a->setOpacity(c.opacity);
    step();
    const std::string what =
        "scaleX " + std::to_string(c.scaleX) + " opacity " + std::to_string(c.opacity);
    Color4B body = screenshotPixel(300, 220);
    EXPECT_NEAR(body.r, c.body.r, 2) << what;
    Color4B arm = screenshotPixel(static_cast<int>(c.armAt.x), static_cast<int>(c.armAt.y));
    EXPECT_NEAR(arm.g, c.arm.g, 2) << what;
    EXPECT_EQ(arm.r, 0) << what;
    Color4B other = screenshotPixel(static_cast<int>(600 - c.armAt.x), 230);
    EXPECT_EQ(other.g, 0) << "nothing on the other side, " << what;
  }
}

TEST_F(ArmatureTest, RemovingTheArmatureFromItsOwnHandlerIsSafe) {
  // The boss intro removes itself when its loop completes.
  make();
  int after = 0;
  anim_->setMovementEventCallFunc([&](Armature* arm, MovementEventType type, const std::string&) {
    if (type == MovementEventType::LOOP_COMPLETE) {
      arm->getAnimation()->pause();
      arm->removeFromParent();
    } else if (type != MovementEventType::START) {
      ++after;
    }
  });
  anim_->setFrameEventCallFunc([&](const std::string&, const std::string&, int, int) { ++after; });
  anim_->play("swing", -1, -1, 1);
  step(30);
  EXPECT_EQ(layer_->getChildrenCount(), 0u);
  EXPECT_EQ(after, 1);  // the hit before the loop ended, nothing once it was gone
}

TEST_F(ArmatureTest, UnknownArmaturesAndDamagedExportsNeverCrash) {
  Armature* ghost = Armature::create("ghost");
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(missingCount(MissingKind::Picture), 1);
  EXPECT_EQ(ghost->getAnimation()->getMovementCount(), 0);
  ghost->getAnimation()->play("idle");
  ghost->getAnimation()->playByIndex(0);
  layer_->addChild(ghost);
  step(3);
  EXPECT_EQ(ghost->getContentSize(), Size(0, 0));

  ArmatureDataManager& m = ArmatureDataManager::getInstance();
  writeText("Xml/broken.ExportJson", "{ \"armatures\": [ ");
  EXPECT_FALSE(m.addArmatureFileInfo("Xml/hero0.png", "Xml/hero0.plist", "Xml/broken.ExportJson"));
  EXPECT_FALSE(m.addArmatureFileInfo("Xml/hero0.png", "Xml/hero0.plist", "Xml/none.ExportJson"));
  writeText("Xml/deep.ExportJson", std::string(5000, '['));
  EXPECT_FALSE(m.addArmatureFileInfo("Xml/hero0.png", "Xml/hero0.plist", "Xml/deep.ExportJson"));

  // Parents that loop, a keyframe for a bone that is not there and a bad number: what is usable
  // still loads.
  writeText("Xml/odd.ExportJson", R"({"armatures": [{"name": "odd",
    "bones": [{"name": "a", "parent": "b", "display": "body.png"},
              {"name": "b", "parent": "a", "display": "arm.png", "x": "far"}],
    "movements": [{"name": "m", "duration": 0,
                   "bones": {"nobody": [{"frame": 0}], "a": [{"x": 3}, {"frame": 2, "x": 4}]}}]}]})");
  ASSERT_TRUE(m.addArmatureFileInfo("Xml/hero0.png", "Xml/hero0.plist", "Xml/odd.ExportJson"));
  Armature* odd = Armature::create("odd");
  layer_->addChild(odd);
  odd->getAnimation()->play("m");
  step(3);
  EXPECT_TRUE(odd->getAnimation()->isComplete());  // a duration below 1 counts as 1 frame
  EXPECT_NE(odd->getBone("a"), nullptr);
  EXPECT_NE(odd->getBone("b"), nullptr);

  // Numbers far out of range are clamped, not thrown or cast past an int; a movement that wraps
  // past the per-step cap in one frame keeps looping.
  writeText("Xml/huge.ExportJson", R"({"version": 1e20, "armatures": [{"name": "huge",
    "bones": [{"name": "a", "display": "body.png", "z": 1e30, "x": 1e39}],
    "movements": [{"name": "m", "duration": 1e12, "durationTo": -1e12, "loop": 1e10,
                   "tweenEasing": 1e20, "bones": {"a": [{"frame": 1e10, "x": 1}]},
                   "events": [{"frame": 1e15, "name": "far"}]},
                  {"name": "fast", "duration": 1, "frameRate": 6000, "loop": true}]}]})");
  ASSERT_TRUE(m.addArmatureFileInfo("Xml/hero0.png", "Xml/hero0.plist", "Xml/huge.ExportJson"));
  Armature* huge = Armature::create("huge");
  layer_->addChild(huge);
  const MovementData& far = huge->getArmatureData()->movements[0];
  EXPECT_EQ(far.duration, std::numeric_limits<int>::max());
  EXPECT_EQ(far.durationTo, 0);
  EXPECT_EQ(far.tracks[0][0].frame, std::numeric_limits<int>::max());
  EXPECT_EQ(huge->getBone("a")->data().rest.x, 0);
  huge->getAnimation()->play("fast");
  step(3);
  EXPECT_TRUE(huge->getAnimation()->isPlaying());
  EXPECT_FALSE(huge->getAnimation()->isComplete());
}

TEST_F(ArmatureTest, StopEndsTheEventsOfTheMovement) {
  struct Case {
    const char* what;
    bool stopInStart;  // else right after play()
    std::vector<std::string> events;
  };
  // Stretched to 1 frame, the swing's START, hit and COMPLETE all come with the first step.
  const Case cases[] = {
      {"stopped before a step", false, {}},
      {"stopped by its START handler", true, {"1 START swing"}},
  };
  for (const Case& c : cases) {
    Armature* a = make();
    events_.clear();
    frame_ = 0;
    record(a);
    if (c.stopInStart) {
      anim_->setMovementEventCallFunc([this](Armature* arm, MovementEventType type,
                                             const std::string& id) {
        events_.push_back(std::to_string(frame_) + " " + kEventNames[static_cast<int>(type)] +
                          " " + id);
        arm->getAnimation()->stop();
      });
    }
    anim_->play("swing", -1, 1);
    if (!c.stopInStart) anim_->stop();
    run(10);
    EXPECT_EQ(events_, c.events) << c.what;
    EXPECT_FALSE(anim_->isPlaying()) << c.what;
    a->removeFromParent();
  }
}

// --- draw order, inherited opacity, flipping and looping events --------------------------------

// The arm is listed before the body but drawn over it (z); the body is faded to 200, which its
// child the arm inherits. "cycle" loops over 10 frames with events on its first and last frames;
// "quick" is the same at 90 frames a second, so some steps jump over the last frame.
const char* kLayeredExport = R"({"armatures": [{"name": "layered",
  "bones": [
    {"name": "arm", "parent": "body", "display": "arm.png", "z": 1, "x": 10, "y": 10},
    {"name": "body", "parent": "", "display": "body.png", "z": 0, "x": 0, "y": 20, "opacity": 200}
  ],
  "movements": [
    {"name": "cycle", "duration": 10, "loop": true,
     "events": [{"frame": 0, "name": "first"}, {"frame": 9, "name": "last"}]},
    {"name": "quick", "duration": 10, "frameRate": 90, "loop": true,
     "events": [{"frame": 0, "name": "first"}, {"frame": 9, "name": "last"}]}
  ]}]})";

class LayeredArmatureTest : public ArmatureTest {
 protected:
  void SetUp() override {
    ArmatureTest::SetUp();
    writeText("Xml/layered.ExportJson", kLayeredExport);
    ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo(
        "Xml/hero0.png", "Xml/hero0.plist", "Xml/layered.ExportJson"));
  }
};

TEST_F(LayeredArmatureTest, BonesDrawByZWithTheirParentsOpacityAndFlip) {
  Armature* a = Armature::create("layered");
  a->setPosition(300, 200);
  layer_->addChild(a);
  // At rest the body covers x 290..310 and the arm x 305..315, both around y 230; mirrored,
  // the arm covers x 285..295.
  struct Case {
    bool flipX;
    int x;
    Color4B want;
  };
  // The body alone is red at 200; the arm is green at 200 (inherited), over the body or not.
  const Case cases[] = {
      {false, 295, {200, 0, 0, 255}}, {false, 307, {43, 200, 0, 255}},
      {false, 313, {0, 200, 0, 255}}, {false, 288, {0, 0, 0, 255}},
      {true, 305, {200, 0, 0, 255}},  {true, 293, {43, 200, 0, 255}},
      {true, 287, {0, 200, 0, 255}},  {true, 313, {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.flipX ? "flipped, x " : "x ") << c.x);
    a->setFlipX(c.flipX);
    step();
    const Color4B got = screenshotPixel(c.x, 230);
    EXPECT_NEAR(got.r, c.want.r, 3);
    EXPECT_NEAR(got.g, c.want.g, 3);
    EXPECT_EQ(got.b, 0);
  }
  EXPECT_EQ(a->getScaleX(), 1) << "the flip is the armature's own, not a negative scale";
}

TEST_F(LayeredArmatureTest, AnEventOnALoopsLastFrameComesOncePerLoop) {
  for (const char* movement : {"cycle", "quick"}) {
    SCOPED_TRACE(movement);
    Armature* a = Armature::create("layered");
    layer_->addChild(a);
    // Each round as letters: F first, L last, | the loop completing.
    std::string rounds;
    a->getAnimation()->setMovementEventCallFunc(
        [&rounds](Armature*, MovementEventType type, const std::string&) {
          if (type == MovementEventType::LOOP_COMPLETE) rounds += '|';
        });
    a->getAnimation()->setFrameEventCallFunc(
        [&rounds](const std::string&, const std::string& event, int, int) {
          rounds += event == "first" ? 'F' : 'L';
        });
    a->getAnimation()->play(movement);
    step(41);
    const size_t loops = static_cast<size_t>(std::count(rounds.begin(), rounds.end(), '|'));
    EXPECT_GE(loops, 4u);
    std::string want = "F";
    for (size_t i = 0; i < loops; ++i) want += "L|F";
    if (rounds.size() > want.size()) want += "L";  // the last round got as far as its end
    EXPECT_EQ(rounds, want);
    a->removeFromParent();
  }
}

}  // namespace
