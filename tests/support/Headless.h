#pragma once
// HeadlessTest: the fixture for tests that run scenes. Each test gets a fresh director with a
// 1136x800 frame, the software renderer and the manual clock (every step() is one frame of
// 1/60 s), a quiet log, a fixed random seed, an empty temporary save folder and the generated
// content as asset root ($AB_ASSETS, else this build's content folder). TearDown destroys the
// director (scenes, caches), resets the save store, the missing-content counts, the recorded
// audio calls and message boxes, drops parsed fonts and armatures, and deletes the save folder.
//
//   class MenuTest : public HeadlessTest {};
//   TEST_F(MenuTest, StartOpensTheHub) {
//     Layer* menu = MyMenu::create();
//     runLayer(menu);
//     tap(menu->getChildByName("start"));   // down, a frame, up, a frame
//     step(30);
//     EXPECT_EQ(screenshotPixel(10, 10), (Color4B{0, 0, 0, 255}));
//   }
//
// To change the frame size or drop pixels (the null renderer: faster, no screenshots), set
// frameSize / withPixels in the test class's constructor; SetUp reads them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"

namespace host {
class HeadlessEngine;
}

// An empty folder under $TMPDIR (or /tmp), deleted with everything in it when this goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessTest();
  ~HeadlessTest() override;
  void SetUp() override;
  void TearDown() override;

  // Runs the scene (it enters at once; nothing is drawn until the next step).
  engine::Scene* runScene(engine::Scene* scene);
  // Wraps a layer in a new scene and runs that.
  engine::Scene* runLayer(engine::Node* layer);
  // Runs frames of 1/60 s each: input queued since the last frame is delivered in the first.
  void step(int frames = 1);

  // A finger pressing and lifting at the centre of the node's box on screen: down, a frame, up,
  // a frame. A null node fails the test.
  void tap(const engine::Node* node);
  void tapAt(engine::Point p);
  // Queue one touch event (frame pixels, y up); it arrives on the next step().
  void touchDown(int id, engine::Point p);
  void touchMove(int id, engine::Point p);
  void touchUp(int id, engine::Point p);
  // Queues the back key; it arrives on the next step().
  void pressBack();

  // The pixel at (x, y) of the last frame drawn, in frame pixels with y up (0, 0 is the
  // bottom-left pixel). Fails the test without pixels (null renderer, or out of the frame).
  engine::Color4B screenshotPixel(int x, int y);

  const std::string& saveDir() const { return saveDir_->path(); }

  engine::Size frameSize{1136, 800};
  bool withPixels = true;

 private:
  std::unique_ptr<host::HeadlessEngine> engine_;
  std::unique_ptr<TempDir> saveDir_;
};

// A running scene holding one node, with no pixels: for timer and action tests.
class NodeInSceneTest : public HeadlessTest {
 protected:
  NodeInSceneTest() { withPixels = false; }
  void SetUp() override;

  engine::Scene* scene_ = nullptr;
  engine::Node* node_ = nullptr;
};

// The generated content tree: $AB_ASSETS when set, else this build's content folder.
std::string contentDir();

// The centre of a node's box on screen: where a finger presses it.
engine::Point screenCentre(const engine::Node* node);
