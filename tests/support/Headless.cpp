/*
 * Runs the engine for tests without a window, one frame at a time. Each test gets its own save
 * folder, a fixed random seed, cleared shared records and a new headless engine. Touches and the
 * back key are only queued on the director, and stepping its main loop is what moves the game on.
 * The director, store and caches are shared by the whole process, so state that is not reset here
 * can carry over into the next test.
 */
#include "tests/support/Headless.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/media/ArmatureData.h"
#include "engine/media/Audio.h"
#include "engine/media/LabelBMFont.h"
#include "engine/media/MessageBox.h"
#include "host/HeadlessHost.h"
#include "host/Options.h"

namespace {

constexpr uint64_t kTestSeed = 12345;

void resetRecords() {
  engine::resetMissingCounts();
  engine::Audio::getInstance().setBackend(engine::createSilentAudioBackend());
  engine::clearRecordedMessageBoxes();
  engine::KeyValueStore::resetShared();
  // Parsed fonts and armatures outlive the director; one test's must not show up in the next.
  engine::ArmatureDataManager::getInstance().purge();
  engine::LabelBMFont::purgeCachedFonts();
}

}  // namespace

TempDir::TempDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/abyssblade-test-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable copy that ends in a zero byte. If it
  // fails, path_ stays empty, which SetUp checks for and the destructor skips.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) != nullptr) path_ = buf.data();
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  // With an error code, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

engine::Point screenCentre(const engine::Node* node) {
  engine::Rect box = node->worldBoundingBox();
  return {box.getMidX(), box.getMidY()};
}

std::string contentDir() {
  const char* assets = std::getenv("AB_ASSETS");
  // A variable that is set but empty counts as unset.
  return assets && *assets ? assets : host::defaultAssetDir();
}

void NodeInSceneTest::SetUp() {
  HeadlessTest::SetUp();
  scene_ = runScene(engine::Scene::create());
  node_ = engine::Node::create();
  scene_->addChild(node_);
}

HeadlessTest::HeadlessTest() = default;
HeadlessTest::~HeadlessTest() = default;

void HeadlessTest::SetUp() {
  engine::setLogLevel(engine::LogLevel::Off);
  engine::seedRandom(kTestSeed);
  saveDir_ = std::make_unique<TempDir>();
  ASSERT_FALSE(saveDir_->path().empty()) << "cannot make a temporary save folder";
  engine::FileUtils::getInstance().setAssetRoot(contentDir());
  engine::FileUtils::getInstance().setWritablePath(saveDir_->path());
  resetRecords();
  // The renderer and frame size are chosen here, so a test that wants pixels must set withPixels
  // before this SetUp runs.
  engine_ = std::make_unique<host::HeadlessEngine>(
      withPixels ? host::RendererKind::Software : host::RendererKind::Null, frameSize);
}

void HeadlessTest::TearDown() {
  // The engine goes first, so nothing in it still uses the records being cleared, and the folder
  // goes last, so it still exists while the store is reset.
  engine_.reset();
  resetRecords();
  saveDir_.reset();
}

engine::Scene* HeadlessTest::runScene(engine::Scene* scene) {
  engine::Director::getInstance()->runWithScene(scene);
  return scene;
}

engine::Scene* HeadlessTest::runLayer(engine::Node* layer) {
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(layer);
  return runScene(scene);
}

void HeadlessTest::step(int frames) {
  for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
}

void HeadlessTest::tap(const engine::Node* node) {
  if (node == nullptr) {
    ADD_FAILURE() << "tap on a null node";
    return;
  }
  tapAt(screenCentre(node));
}

void HeadlessTest::tapAt(engine::Point p) {
  touchDown(0, p);
  // Press and release get a frame each, so one tap moves the game on by two frames, which counts
  // in tests that time things by steps.
  step();
  touchUp(0, p);
  step();
}

void HeadlessTest::touchDown(int id, engine::Point p) {
  engine::Director::getInstance()->queueTouch(engine::TouchPhase::Began, id, p);
}

void HeadlessTest::touchMove(int id, engine::Point p) {
  engine::Director::getInstance()->queueTouch(engine::TouchPhase::Moved, id, p);
}

void HeadlessTest::touchUp(int id, engine::Point p) {
  engine::Director::getInstance()->queueTouch(engine::TouchPhase::Ended, id, p);
}

// Runs no frame itself, so the caller has to step before looking for the effect.
void HeadlessTest::pressBack() { engine::Director::getInstance()->queueBackKey(); }

engine::Color4B HeadlessTest::screenshotPixel(int x, int y) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!engine_ || !engine_->renderer().readPixels(rgba, w, h)) {
    ADD_FAILURE() << "no pixels to read (null renderer?)";
    return {};
  }
  if (x < 0 || y < 0 || x >= w || y >= h) {
    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is outside the " << w << "x" << h
                  << " frame";
    return {};
  }
  // The rows are read in reverse order, so y = 0 is the last row in the buffer: in a 200 by 100
  // frame, pixel (5, 0) starts at byte (99 * 200 + 5) * 4 = 79220.
  const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}
