#pragma once
// ShellTest: the headless fixture with the generated content, a fresh Data on a fixed calendar,
// and helpers to launch the game as the host does, find layers in the running scene, and count
// what the silent audio backend heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/Loading.h"
#include "data/Data.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/gfx/TextureCache.h"
#include "engine/media/Audio.h"
#include "screens/GameMenu.h"
#include "widgets/Focus.h"
#include "tests/support/Headless.h"

// A screen that claims every touch offered to it and counts the touches and its timer's calls:
// what reaches it shows what the layers above let through.
class CountingLayer : public engine::Layer {
 public:
  static CountingLayer* create() { return engine::createWith(&CountingLayer::initCounting); }
  bool initCounting() {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    schedule("tick", [this](float) { ++ticks; });
    return true;
  }
  bool onTouchBegan(engine::Touch*) override {
    ++touches;
    return true;
  }
  int touches = 0;
  int ticks = 0;
};

class ShellTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    Data::resetForTests();
    Data::setCalendar([] { return CalendarDate{2024, 5, 1}; });
    Loading::isloading = false;
    // The sink runs under the log's lock, also for lines from the loading worker.
    engine::setLogSink([this](engine::LogLevel, const std::string& line) {
      if (line.rfind("missing ", 0) == 0) missingNames += line + "\n";
    });
  }

  void TearDown() override {
    engine::setLogSink(nullptr);
    app.reset();
    delegate.reset();
    HeadlessTest::TearDown();
    Data::resetForTests();
  }

  // A save whose daily check already ran today (the fixture's calendar day): the menu then
  // opens without the daily chain over it.
  static void saveCheckedToday() {
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    store.setIntegerForKey("day_year", 2024);
    store.setIntegerForKey("day_mon", 5);
    store.setIntegerForKey("day_day", 1);
  }

  // The host's start: frame size, launch, then frames until the menu is up.
  GameMenu* launchToMenu() {
    delegate = std::make_unique<AppDelegate>();
    app = std::make_unique<engine::Application>(*delegate);
    EXPECT_TRUE(app->launch(frameSize));
    return stepUntil<GameMenu>(60);
  }

  // Frames (each after the texture loader caught up) until a T is in the running scene.
  template <class T>
  T* stepUntil(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (T* found = find<T>()) return found;
      settle();
    }
    return find<T>();
  }

  // One frame, once every texture asked for so far is decoded: the loader thread's timing does
  // not change what a test sees.
  void settle(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine::TextureCache::getInstance().waitForLoader();
      step();
    }
  }

  template <class T>
  static T* find() {
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
      if (auto* t = dynamic_cast<T*>(child)) return t;
    }
    return nullptr;
  }

  // The first T anywhere under the running scene (or under `from`): overlays sit on the layers
  // they belong to.
  template <class T>
  static T* findDeep(engine::Node* from = nullptr) {
    if (from == nullptr) from = engine::Director::getInstance()->getRunningScene();
    if (from == nullptr) return nullptr;
    for (engine::Node* child : from->getChildren()) {
      if (auto* t = dynamic_cast<T*>(child)) return t;
      if (T* t = findDeep<T>(child)) return t;
    }
    return nullptr;
  }

  // Frames (each once the loader caught up) until a T is anywhere under the running scene.
  template <class T>
  T* settleUntilDeep(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (T* found = findDeep<T>()) return found;
      settle();
    }
    return findDeep<T>();
  }

  // A key or pad button pressed and let go, a frame each, as a player taps it.
  void key(engine::Key k) {
    engine::Director::getInstance()->queueKey(k, true);
    settle();
    engine::Director::getInstance()->queueKey(k, false);
    settle();
  }
  void pad(engine::PadButton b) {
    engine::Director::getInstance()->queuePadButton(b, true);
    settle();
    engine::Director::getInstance()->queuePadButton(b, false);
    settle();
  }

  // The bars of the focus ring on screen; none while no ring shows.
  static std::vector<engine::Rect> ringBars() {
    std::vector<engine::Rect> bars;
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return bars;
    for (engine::Node* child : scene->getChildren()) {
      if (std::string(child->typeName()) != "FocusRing" || !child->isVisible()) continue;
      for (engine::Node* bar : child->getChildren()) bars.push_back(bar->worldBoundingBox());
    }
    return bars;
  }
  // What the focus ring surrounds on screen, when one is showing.
  static std::optional<engine::Rect> ringArea() {
    const std::vector<engine::Rect> bars = ringBars();
    if (bars.empty()) return std::nullopt;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::Rect& b : bars) {
      x0 = std::min(x0, b.origin.x);
      y0 = std::min(y0, b.origin.y);
      x1 = std::max(x1, b.origin.x + b.size.width);
      y1 = std::max(y1, b.origin.y + b.size.height);
    }
    const float w = kFocusRingWidth;
    return engine::Rect(x0 + w, y0 + w, x1 - x0 - 2 * w, y1 - y0 - 2 * w);
  }
  // Whether the ring shows around this node.
  static bool ringOn(const engine::Node* node) {
    const auto r = ringArea();
    if (!r || node == nullptr) return false;
    const engine::Rect b = node->worldBoundingBox();
    auto near = [](float a, float b) { return std::fabs(a - b) < 1.5f; };
    return near(r->origin.x, b.origin.x) && near(r->origin.y, b.origin.y) &&
           near(r->size.width, b.size.width) && near(r->size.height, b.size.height);
  }

  template <class T>
  static int countOf() {
    int n = 0;
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return 0;
    for (engine::Node* child : scene->getChildren()) n += dynamic_cast<T*>(child) != nullptr;
    return n;
  }

  static int heard(const std::string& op, const std::string& path = {}) {
    int n = 0;
    if (const auto* calls = engine::Audio::getInstance().recordedCalls()) {
      for (const engine::AudioCall& c : *calls) n += c.op == op && (path.empty() || c.path == path);
    }
    return n;
  }
  static int clicks() { return heard("playEffect", "Music/mp3/btn.mp3"); }

  static int missingTotal() {
    using engine::MissingKind;
    return engine::missingCount(MissingKind::Picture) + engine::missingCount(MissingKind::Frame) +
           engine::missingCount(MissingKind::Sound);
  }
  // The names, for a failure message.
  std::string missingNames;

  // What the save file on disk holds (not the store in memory).
  static engine::KeyValueStore savedOnDisk() {
    return engine::KeyValueStore(engine::KeyValueStore::shared().path());
  }

  std::unique_ptr<AppDelegate> delegate;
  std::unique_ptr<engine::Application> app;
};
