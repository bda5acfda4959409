// Transforms, boxes, draw order and the node lifecycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

// Runs the engine headless without pixels. The flag is set in the constructor, so it already holds
// when the fixture's SetUp runs.
class CoreFixture : public HeadlessTest {
 protected:
  CoreFixture() { withPixels = false; }
  // This name hides the base's runScene, so the base has to be named; unqualified, the call would
  // find only this version without parameters.
  Scene* runScene() { return HeadlessTest::runScene(Scene::create()); }
};

// Compares within a thousandth, since turned and scaled boxes come out of float arithmetic and
// seldom land on the exact number.
void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.origin.x, x, 1e-3);
  EXPECT_NEAR(r.origin.y, y, 1e-3);
  EXPECT_NEAR(r.size.width, w, 1e-3);
  EXPECT_NEAR(r.size.height, h, 1e-3);
}

// A node that records its drawing into a shared list.
class Marker : public Node {
 public:
  // The list is not owned and must outlive the node. A Marker made with new starts with one
  // reference held by its maker, which the tests give up through autorelease or release.
  Marker(std::string n, std::vector<std::string>* log) : label_(std::move(n)), log_(log) {}
  void draw(Renderer&, const AffineTransform&) override { log_->push_back(label_); }

 private:
  std::string label_;
  std::vector<std::string>* log_;
};

// Stands in where visit needs a renderer and the test only looks at the order of draw calls. Its
// drawing does nothing, and the order comes from the Marker nodes.
class RecordingRenderer : public Renderer {
 public:
  const char* name() const override { return "recording"; }
  TextureHandle createTexture(int, int, const uint8_t*) override { return 1; }
  void destroyTexture(TextureHandle) override {}
  void clear(Color4B) override {}
  void drawTriangles(TextureHandle, const Vertex*, int, BlendMode) override {}
  void present() override {}
  bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

 protected:
  void applyClip(const Rect*) override {}
};

}  // namespace

TEST_F(CoreFixture, RotationIsClockwiseAboutTheAnchor) {
  Node* n = Node::create();
  n->setContentSize({100, 50});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(200, 100);
  n->setRotation(90);
  // Clockwise: the node's local +x axis points down the screen.
  Point right = n->convertToWorldSpace({100, 25});
  // The anchor, here the centre, sits at (200, 100). The local point is 50 to the right of it, and
  // a clockwise quarter turn puts it 50 below, at y = 50, because y grows upwards. The 100 x 50
  // box becomes 50 x 100 about the same centre, so its corner is (175, 50).
  EXPECT_NEAR(right.x, 200, 1e-3);
  EXPECT_NEAR(right.y, 50, 1e-3);
  expectRect(n->boundingBox(), 175, 50, 50, 100);
  // Turned again after its transform was asked for: the new turn counts.
  n->setRotation(180);
  right = n->convertToWorldSpace({100, 25});
  // Half a turn puts the same point 50 to the left of the centre. A transform still cached from
  // the first turn would give (200, 50).
  EXPECT_NEAR(right.x, 150, 1e-3);
  EXPECT_NEAR(right.y, 100, 1e-3);
}

TEST_F(CoreFixture, BoundingBoxFollowsAnchorAndScale) {
  struct Case {
    Point anchor;
    float sx, sy;
    Rect expected;
  };
  // The corner is the position less the anchor's share of the scaled size. In the third case the
  // width is 40 x 2 = 80, so x = 10 - 80 = -70 and y = 20 - 30 = -10. In the mirrored case the
  // left and right edges change places, and the box must still have a positive width.
  const Case cases[] = {
      {{0, 0}, 1, 1, {10, 20, 40, 30}},
      {{0.5f, 0.5f}, 1, 1, {-10, 5, 40, 30}},
      {{1, 1}, 2, 1, {-70, -10, 80, 30}},
      {{0.5f, 0}, -1, 1, {-10, 20, 40, 30}},  // a negative scale mirrors about the anchor
  };
  for (const Case& c : cases) {
    Node* n = Node::create();
    n->setContentSize({40, 30});
    n->setPosition(10, 20);
    n->setAnchorPoint(c.anchor);
    n->setScale(c.sx, c.sy);
    Rect b = n->boundingBox();
    expectRect(b, c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
               c.expected.size.height);
  }
}

TEST_F(CoreFixture, MirroringLeavesBoxAndChildrenAlone) {
  Node* parent = Node::create();
  parent->setContentSize({40, 30});
  parent->setPosition(100, 100);
  Node* child = Node::create();
  child->setPosition(5, 5);
  parent->addChild(child);
  Rect before = parent->boundingBox();
  Point childBefore = child->convertToWorldSpace({0, 0});
  // Flipping concerns only the node's own picture and stays out of the transform, so the values
  // are compared for exact equality.
  parent->setFlipX(true);
  parent->setFlipY(true);
  EXPECT_EQ(parent->boundingBox(), before);
  EXPECT_EQ(child->convertToWorldSpace({0, 0}), childBefore);
}

TEST_F(CoreFixture, TurnKeepsTheScaleApart) {
  Node* card = Node::create();
  card->setContentSize({100, 100});
  card->setAnchorPoint({0.5f, 0.5f});
  card->setScale(2);
  // The turn narrows the width on top of the scale: 100 x 2 x 0.5 = 100, while the height stays
  // 200. The scale that is read back remains 2, so setting the turn to 0 brings the full width
  // back.
  card->setTurnY(60);  // cos 60 = 0.5
  EXPECT_FLOAT_EQ(card->getScaleX(), 2);
  expectRect(card->boundingBox(), -50, -100, 100, 200);
  card->setTurnY(0);
  expectRect(card->boundingBox(), -100, -100, 200, 200);
}

TEST_F(CoreFixture, LayersArePlacedByTheirCornerAndScaleAboutTheCentre) {
  Layer* layer = Layer::create();
  // A new layer has the size of the design area, 1136 x 800, and its position means its lower left
  // corner.
  expectRect(layer->boundingBox(), 0, 0, 1136, 800);
  layer->setPosition(10, 20);
  expectRect(layer->boundingBox(), 10, 20, 1136, 800);
  layer->setPosition(0, 0);
  layer->setScale(2);
  // Scaling still works about the centre (568, 400): the left edge goes to 568 - 2 x 568 = -568
  // and the lower one to 400 - 2 x 400 = -400.
  expectRect(layer->boundingBox(), -568, -400, 2272, 1600);
  Scene* scene = Scene::create();
  scene->setScale(1.02f);
  Point centre = scene->convertToWorldSpace({568, 400});
  EXPECT_NEAR(centre.x, 568, 1e-3);
  EXPECT_NEAR(centre.y, 400, 1e-3);
}

TEST_F(CoreFixture, SpaceConversionsFollowTheParentChain) {
  Node* a = Node::create();
  a->setPosition(100, 50);
  a->setScale(2);
  Node* b = Node::create();
  b->setPosition(10, 10);
  a->addChild(b);
  Point w = b->convertToWorldSpace({5, 0});
  // In the parent's space the point is (10 + 5, 10 + 0) = (15, 10). The parent doubles that and
  // adds its own position, giving (130, 70).
  EXPECT_NEAR(w.x, 100 + 2 * 15, 1e-3);
  EXPECT_NEAR(w.y, 50 + 2 * 10, 1e-3);
  Point back = b->convertToNodeSpace(w);
  EXPECT_NEAR(back.x, 5, 1e-3);
  EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST_F(CoreFixture, DrawOrderIsZThenArrivalWithNegativeZBeforeTheParent) {
  std::vector<std::string> log;
  Node* root = new Marker("root", &log);
  root->autorelease();
  root->addChild(nullptr);  // ignored
  auto add = [&](const char* n, int z) {
    Node* m = new Marker(n, &log);
    m->autorelease();
    root->addChild(m, z);
    return m;
  };
  // The nodes are added in an order unlike the expected one, so that only sorting by z, and by
  // arrival within the same z, can give the list below.
  Node* first = add("z1-first", 1);
  add("neg", -1);
  add("z1-second", 1);
  add("zero", 0);
  RecordingRenderer r;
  root->visit(r, AffineTransform::identity());
  EXPECT_EQ(log, (std::vector<std::string>{"neg", "root", "zero", "z1-first", "z1-second"}));
  // Reordering to the same z makes it the newest arrival.
  log.clear();
  // Asking for the z it already has is not skipped: the child still moves behind its equals in
  // arrival, and so is drawn after them.
  root->reorderChild(first, 1);
  root->visit(r, AffineTransform::identity());
  EXPECT_EQ(log, (std::vector<std::string>{"neg", "root", "zero", "z1-second", "z1-first"}));
}

TEST_F(CoreFixture, InvisibleNodesSkipTheirSubtree) {
  std::vector<std::string> log;
  Node* root = (new Marker("root", &log));
  root->autorelease();
  Node* child = new Marker("child", &log);
  child->autorelease();
  root->addChild(child);
  // Only the root is hidden. The child is itself still visible and stays undrawn because the visit
  // ends at its parent.
  root->setVisible(false);
  RecordingRenderer r;
  root->visit(r, AffineTransform::identity());
  EXPECT_TRUE(log.empty());
}

TEST_F(CoreFixture, TagsAndRemoval) {
  Node* root = Node::create();
  Node* a = Node::create();
  // The arguments after the child are its z and its tag.
  root->addChild(a, 0, 7);
  EXPECT_EQ(root->getChildByTag(7), a);
  EXPECT_EQ(root->getChildByTag(8), nullptr);
  root->removeChildByTag(7);
  EXPECT_EQ(root->getChildrenCount(), 0u);
  root->removeChildByTag(7);  // already gone: nothing happens
}

TEST_F(CoreFixture, EnterAndExitReachTheWholeSubtreeInOrder) {
  std::vector<std::string> log;
  class Probe : public Node {
   public:
    Probe(std::string n, std::vector<std::string>* l) : n_(std::move(n)), l_(l) {}
    // Logs before handing over to Node::onEnter, which goes on to the children, so a parent is
    // listed before its child. An override that left out the base call would keep the children
    // from entering.
    void onEnter() override {
      l_->push_back("enter " + n_);
      Node::onEnter();
    }
    void onExit() override {
      l_->push_back("exit " + n_);
      Node::onExit();
    }

   private:
    std::string n_;
    std::vector<std::string>* l_;
  };
  Scene* scene = runScene();
  Node* parent = new Probe("parent", &log);
  parent->autorelease();
  Node* child = new Probe("child", &log);
  child->autorelease();
  parent->addChild(child);
  EXPECT_TRUE(log.empty());  // not in the running scene yet
  // Adding to a running scene enters the whole subtree at once, without waiting for a frame.
  scene->addChild(parent);
  EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child"}));
  EXPECT_TRUE(child->isRunning());
  parent->removeFromParentAndCleanup(true);
  EXPECT_EQ(log.back(), "exit child");
  // The child may still be read here: no frame has been stepped since it was made, so the
  // autorelease pool has not let go of it.
  EXPECT_FALSE(child->isRunning());
}

TEST_F(CoreFixture, TimersPauseOffSceneResumeOnReturnAndStopOnCleanup) {
  Scene* scene = runScene();
  Node* n = Node::create();
  n->retain();  // kept by the test across frames
  int calls = 0;
  // The timer is registered while the node is outside the scene, and stays paused until the node
  // enters.
  n->schedule("tick", [&](float) { ++calls; });
  step(2);
  EXPECT_EQ(calls, 0);  // not in the scene: no time counted
  scene->addChild(n);
  step(3);
  EXPECT_EQ(calls, 3);
  scene->removeChild(n, false);  // kept, paused
  step(3);
  EXPECT_EQ(calls, 3);
  scene->addChild(n);
  step(1);
  EXPECT_EQ(calls, 4);
  // Cleanup removes the timer itself instead of pausing it, so adding the node again does not
  // bring it back.
  scene->removeChild(n, true);  // cleanup: gone for good
  scene->addChild(n);
  step(3);
  EXPECT_EQ(calls, 4);
  EXPECT_FALSE(n->isScheduled("tick"));
  n->release();
}

TEST_F(CoreFixture, DestroyingANodeInItsOwnTimerIsSafe) {
  Scene* scene = runScene();
  Node* n = Node::create();
  scene->addChild(n);
  step(1);  // the pool lets go: the scene holds the only reference
  int calls = 0;
  bool runningAfterRemoval = true;
  n->schedule("die", [&, n](float) {
    ++calls;
    n->removeFromParentAndCleanup(true);
    // The node is kept until its callback returns, so it may still look at itself.
    runningAfterRemoval = n->isRunning();
    n->setTag(3);
  });
  // More frames than the one call needs: a timer that survived the removal would run again and
  // raise the count.
  step(3);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(runningAfterRemoval);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(CoreFixture, ADrawThatRemovesALaterSiblingIsSafe) {
  // Drawing the first child takes the next one out of the tree, freeing it mid-visit.
  class Remover : public Node {
   public:
    void draw(Renderer&, const AffineTransform&) override {
      // Once removed, the victim has lost its last reference, so the pointer is cleared right
      // after and not used again.
      if (victim) getParent()->removeChild(victim);
      victim = nullptr;
    }
    Node* victim = nullptr;
  };
  std::vector<std::string> log;
  Node* root = new Marker("root", &log);
  auto* remover = new Remover();
  Node* victim = new Marker("victim", &log);
  // Both children have a negative z and are visited before the parent, the remover first. The
  // victim is gone before its turn, and only root reaches the log.
  root->addChild(remover, -2);
  root->addChild(victim, -1);
  // The tree now holds the only reference to each child, so removing the victim really destroys it
  // in the middle of the visit.
  remover->release();
  victim->release();
  remover->victim = victim;
  RecordingRenderer r;
  root->visit(r, AffineTransform::identity());
  EXPECT_EQ(log, (std::vector<std::string>{"root"}));
  EXPECT_EQ(root->getChildrenCount(), 1u);
  root->release();
}

// --- updates, reordering and cleanup of whole child lists -------------------------------------

TEST_F(CoreFixture, APausedOrOffSceneNodeGetsNoUpdate) {
  // Armatures and particles advance in update(): they must stop with their node.
  class Counter : public Node {
   public:
    void update(float) override { ++calls; }
    int calls = 0;
  };
  Scene* scene = runScene();
  auto* n = new Counter();
  // Asked for before the node has a scene: the request is kept, and updates start when the node
  // enters.
  n->scheduleUpdate();
  step(2);
  EXPECT_EQ(n->calls, 0) << "not in the scene yet";
  scene->addChild(n);
  step(3);
  EXPECT_EQ(n->calls, 3);
  // Pausing works while the node stays in the scene; the later removal without cleanup must stop
  // the updates in the same way and let them go on after the return.
  n->pauseSchedulerAndActions();
  step(3);
  EXPECT_EQ(n->calls, 3) << "paused";
  n->resumeSchedulerAndActions();
  step(1);
  EXPECT_EQ(n->calls, 4);
  scene->removeChild(n, false);
  step(3);
  EXPECT_EQ(n->calls, 4) << "off the scene";
  scene->addChild(n);
  step(1);
  EXPECT_EQ(n->calls, 5);
  n->release();
}

TEST_F(CoreFixture, ReorderingAChildSortsItByItsNewZ) {
  std::vector<std::string> log;
  Node* root = new Marker("root", &log);
  Node* nodes[3] = {};
  const char* names[] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i) {
    nodes[i] = new Marker(names[i], &log);
    root->addChild(nodes[i], i);  // a 0, b 1, c 2
    nodes[i]->release();
  }
  struct Case {
    int child, z;
    std::vector<std::string> order;
  };
  // The cases build on each other, each starting from the z values the last one left. After the
  // third, a is at 5, b at 7 and c at -1; moving c to 6 puts it between a and b and in front of
  // the root.
  const Case cases[] = {
      {2, -1, {"c", "root", "a", "b"}},  // behind its parent now
      {0, 5, {"c", "root", "b", "a"}},
      {1, 7, {"c", "root", "a", "b"}},
      {2, 6, {"root", "a", "c", "b"}},  // between the other two
  };
  RecordingRenderer r;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << names[c.child] << " to z " << c.z);
    root->reorderChild(nodes[c.child], c.z);
    EXPECT_EQ(nodes[c.child]->getZOrder(), c.z);
    log.clear();
    root->visit(r, AffineTransform::identity());
    EXPECT_EQ(log, c.order);
  }
  root->release();
}

TEST_F(CoreFixture, RemovingAllChildrenWithCleanupStopsEachForGood) {
  Scene* scene = runScene();
  for (bool cleanup : {true, false}) {
    SCOPED_TRACE(cleanup ? "with cleanup" : "without cleanup");
    Node* parent = Node::create();
    scene->addChild(parent);
    // Two children and a grandchild, each moving and counting; the test keeps the children.
    Node* nodes[3] = {Node::create(), Node::create(), Node::create()};
    int calls[3] = {};
    for (int i = 0; i < 3; ++i) {
      nodes[i]->schedule("tick", [&calls, i](float) { ++calls[i]; });
      // 60 points in one second is one point a frame at 60 frames a second, so the x position
      // counts the frames in which the action ran, just as calls counts the timer's.
      nodes[i]->runAction(MoveBy::create(1, Point(60, 0)));
    }
    parent->addChild(nodes[0]);
    parent->addChild(nodes[1]);
    nodes[1]->addChild(nodes[2]);
    // Without these references, the two children could be freed once they leave the parent. The
    // grandchild needs none, since nodes[1] holds it.
    nodes[0]->retain();
    nodes[1]->retain();
    step(3);
    parent->removeAllChildrenWithCleanup(cleanup);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(nodes[0]->getParent(), nullptr);
    // Shown again elsewhere: only children that were not cleaned up go on.
    scene->addChild(nodes[0]);
    // Brings the grandchild back as well. Its count shows whether the cleanup reached below the
    // direct children.
    scene->addChild(nodes[1]);
    step(3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // Three frames ran before the removal. Without cleanup the three after the return are added,
      // making 6.
      EXPECT_EQ(calls[i], cleanup ? 3 : 6);
      EXPECT_NEAR(nodes[i]->getPositionX(), cleanup ? 3 : 6, 1e-3);
      EXPECT_EQ(nodes[i]->isScheduled("tick"), !cleanup);
    }
    // Without cleanup the timers are still alive here, and they hold a reference to this round's
    // calls array. They must be gone before the round ends and the next one steps more frames.
    nodes[0]->removeFromParentAndCleanup(true);
    nodes[1]->removeFromParentAndCleanup(true);
    nodes[0]->release();
    nodes[1]->release();
  }
}
