#include "engine/core/Director.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Action.h"
#include "engine/core/Layer.h"
#include "engine/core/Renderer.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/TextureCache.h"

namespace engine {
namespace {
Director* g_director = nullptr;
bool g_destroying = false;
}  // namespace

Director* Director::getInstance() {
  if (g_director == nullptr) g_director = new Director();
  return g_director;
}

Director* Director::getInstanceIfAlive() { return g_destroying ? nullptr : g_director; }

void Director::destroyInstance() {
  if (g_director == nullptr) return;
  Director* d = g_director;
  if (d->running_) {
    d->running_->onExit();
    d->running_->cleanup();
  }
  TextureCache::getInstance().stopLoader();
  TextureCache::getInstance().processAsyncResults();
  // Scenes, caches and pending objects go while the director still answers their destructors.
  Scene* running = std::exchange(d->running_, nullptr);
  Scene* next = std::exchange(d->next_, nullptr);
  if (running) running->release();
  if (next) next->release();
  d->keypad_.clear();
  AutoreleasePool::instance().drain();
  SpriteFrameCache::getInstance().removeAll();
  TextureCache::getInstance().removeAllTextures();
  AutoreleasePool::instance().drain();
  g_destroying = true;
  delete d;
  g_director = nullptr;
  g_destroying = false;
}

Director::Director() : clock_(std::make_unique<ManualClock>()) {}

Director::~Director() {
  scheduler_.unscheduleEverything();
  scheduler_.actionManager().removeAllActions();
}

void Director::runWithScene(Scene* scene) {
  if (scene == nullptr) {
    ENGINE_WARN("runWithScene: null scene ignored");
    return;
  }
  if (running_ != nullptr) {
    replaceScene(scene);
    return;
  }
  scene->retain();
  running_ = scene;
  running_->onEnter();
}

void Director::replaceScene(Scene* scene) {
  if (scene == nullptr) {
    ENGINE_WARN("replaceScene: null scene ignored");
    return;
  }
  if (running_ == nullptr) {
    runWithScene(scene);
    return;
  }
  scene->retain();
  if (next_) next_->release();
  next_ = scene;
}

void Director::setNextScene() {
  Scene* incoming = std::exchange(next_, nullptr);
  if (incoming == nullptr) return;
  Scene* old = std::exchange(running_, incoming);
  if (old == incoming) {
    incoming->release();  // replacing a scene with itself changes nothing
    return;
  }
  if (old) {
    old->onExit();
    old->cleanup();
    old->release();
  }
  running_->onEnter();
}

void Director::pause() {
  if (paused_) return;
  paused_ = true;
}

void Director::resume() {
  if (!paused_) return;
  paused_ = false;
}

void Director::queueTouch(TouchPhase phase, int id, Point p) { input_.push_back({false, phase, id, p}); }
void Director::queueBackKey() { input_.push_back({true}); }
void Director::queueWheel(float steps) {
  if (steps != 0) input_.push_back({false, TouchPhase::Began, 0, Point(), steps});
}

void Director::registerKeypad(Layer* layer) {
  if (std::find(keypad_.begin(), keypad_.end(), layer) == keypad_.end()) keypad_.push_back(layer);
}

void Director::unregisterKeypad(Layer* layer) { std::erase(keypad_, layer); }

void Director::deliverInput() {
  while (!input_.empty()) {
    InputEvent e = input_.front();
    input_.pop_front();
    if (e.back || e.wheel != 0) {
      std::vector<Layer*> layers = keypad_;
      for (Layer* l : layers) l->retain();
      for (Layer* l : layers) {
        // Skip a layer that a handler before it took out of the scene.
        if (std::find(keypad_.begin(), keypad_.end(), l) == keypad_.end()) continue;
        if (e.back) {
          l->keyBackClicked();
        } else {
          l->scrollWheel(e.wheel);
        }
      }
      for (Layer* l : layers) l->release();
      continue;
    }
    switch (e.phase) {
      case TouchPhase::Began: touches_.touchBegan(e.id, e.p); break;
      case TouchPhase::Moved: touches_.touchMoved(e.id, e.p); break;
      case TouchPhase::Ended: touches_.touchEnded(e.id, e.p); break;
      case TouchPhase::Cancelled: touches_.touchCancelled(e.id, e.p); break;
    }
  }
}

bool Director::mainLoop() { return drawFrame(clock_->nextFrame(interval_)); }

bool Director::drawFrame(double dt) {
  if (!animating_) {
    // Input that arrives while stopped is dropped, as a sleeping phone would.
    input_.clear();
    AutoreleasePool::instance().drain();
    return false;
  }
  deliverInput();
  TextureCache::getInstance().processAsyncResults();
  float step = static_cast<float>(std::clamp(dt, 0.0, 0.1));
  if (!paused_) scheduler_.update(step);
  setNextScene();
  if (renderer_) {
    renderer_->resetDrawCalls();
    renderer_->clear(clearColor);
    if (running_) running_->visit(*renderer_, AffineTransform::identity());
    renderer_->present();
  }
  ++frames_;
  AutoreleasePool::instance().drain();
  return true;
}

}  // namespace engine
