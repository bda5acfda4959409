/*
 * Drives one frame at a time: events queued by the host are handed out, the scheduler moves on, a
 * waiting scene takes over and the result is drawn. A scene change is only noted in next_ and made
 * between the update and the drawing, so handlers and actions do not lose their scene halfway
 * through. Scenes are retained by hand, and each reference held in running_ or next_ needs one
 * release. Layers, listener, observer and renderer are plain pointers that their owners must
 * withdraw in time.
 */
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
// True only while the director is being deleted. g_director is still set at that point, so this
// flag is what makes getInstanceIfAlive return null to destructors.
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
  // The loader stops first, so the results handled next are the last ones and none turn up after
  // the textures are gone.
  TextureCache::getInstance().stopLoader();
  TextureCache::getInstance().processAsyncResults();
  // Scenes, caches and pending objects go while the director still answers their destructors.
  Scene* running = std::exchange(d->running_, nullptr);
  // Both members are emptied before the releases, so a destructor that asks for the running scene
  // gets null and not one being destroyed.
  Scene* next = std::exchange(d->next_, nullptr);
  if (running) running->release();
  if (next) next->release();
  d->keypad_.clear();
  // Pending objects go before the caches they may draw on are emptied; the second drain takes
  // whatever that emptying left in the pool.
  AutoreleasePool::instance().drain();
  SpriteFrameCache::getInstance().removeAll();
  TextureCache::getInstance().removeAllTextures();
  AutoreleasePool::instance().drain();
  g_destroying = true;
  delete d;
  g_director = nullptr;
  g_destroying = false;
}

// Until a host sets another clock, each frame of mainLoop lasts exactly one animation interval.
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
  // The scene is held and already set as the running one when onEnter is called, so code in there
  // can ask for it.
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
  // Retained before the pending scene is released, as the two may be the same object. If several
  // scenes are asked for in one frame, only the last is ever entered.
  scene->retain();
  if (next_) next_->release();
  next_ = scene;
}

void Director::setNextScene() {
  // next_ is emptied before any callback, so a scene that calls replaceScene from onExit or
  // onEnter queues a change for the next frame. The reference held by next_ passes to running_.
  Scene* incoming = std::exchange(next_, nullptr);
  if (incoming == nullptr) return;
  Scene* old = std::exchange(running_, incoming);
  // The scene is held twice here, once by each pointer, so one reference is given back.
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

void Director::queueTouch(TouchPhase phase, int id, Point p) {
  InputEvent e;
  e.phase = phase;
  e.id = id;
  e.p = p;
  input_.push_back(e);
  if (observer_) observer_->touchQueued(phase, id, p);
}

void Director::queueBackKey() {
  input_.push_back({InputEvent::Kind::Back});
  if (observer_) observer_->backQueued();
}

void Director::cancelAllTouches() {
  if (observer_) observer_->touchesCancelled();
  touches_.cancelAll();
}

void Director::queueWheel(float steps) {
  if (steps == 0) return;
  InputEvent e{InputEvent::Kind::Wheel};
  e.wheel = steps;
  input_.push_back(e);
  if (observer_) observer_->wheelQueued(steps);
}

void Director::queueKey(Key key, bool down) {
  if (key == Key::Unknown) return;
  InputEvent e{InputEvent::Kind::Key};
  e.id = static_cast<int>(key);
  e.down = down;
  input_.push_back(e);
  if (observer_) observer_->keyQueued(key, down);
}

void Director::queuePadButton(PadButton button, bool down) {
  InputEvent e{InputEvent::Kind::PadButton};
  e.id = static_cast<int>(button);
  e.down = down;
  input_.push_back(e);
  if (observer_) observer_->padButtonQueued(button, down);
}

void Director::queuePadStick(Point value) {
  InputEvent e{InputEvent::Kind::PadStick};
  // The observer is given the clamped value too, so what it sees is what the listener will get.
  e.p = {std::clamp(value.x, -1.0f, 1.0f), std::clamp(value.y, -1.0f, 1.0f)};
  input_.push_back(e);
  if (observer_) observer_->padStickQueued(e.p);
}

void Director::queuePadConnection(bool connected) {
  InputEvent e{InputEvent::Kind::PadConnection};
  e.down = connected;
  input_.push_back(e);
  if (observer_) observer_->padConnectionQueued(connected);
}

void Director::registerKeypad(Layer* layer) {
  // A layer is listed once however often it registers, so it gets each key once.
  if (std::find(keypad_.begin(), keypad_.end(), layer) == keypad_.end()) keypad_.push_back(layer);
}

void Director::unregisterKeypad(Layer* layer) { std::erase(keypad_, layer); }

void Director::sendBackKey() { deliverToKeypad({InputEvent::Kind::Back}); }

void Director::deliverToKeypad(const InputEvent& e) {
  // Handlers may register or remove layers, so the loop runs over a copy, and each layer is
  // retained so that it still exists when its turn comes.
  std::vector<Layer*> layers = keypad_;
  for (Layer* l : layers) l->retain();
  for (Layer* l : layers) {
    // Skip a layer that a handler before it took out of the scene.
    if (std::find(keypad_.begin(), keypad_.end(), l) == keypad_.end()) continue;
    if (e.kind == InputEvent::Kind::Back) {
      l->keyBackClicked();
    } else {
      l->scrollWheel(e.wheel);
    }
  }
  for (Layer* l : layers) l->release();
}

void Director::deliverToListener(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  // Stays false without a listener, so Escape, Backspace and pad B then act as the back key. The
  // keyboard and pad flags are set before the listener is called, so it can already rely on them.
  bool used = false;
  bool backPress = false;
  if (e.kind == Kind::Key) {
    keyboard_ = true;
  } else if (e.kind == Kind::PadConnection) {
    pad_ = e.down;
  } else if (e.down || e.p != Point()) {
    pad_ = true;  // a press or a push: a pad the host did not announce (releases prove nothing)
  }
  if (e.kind == Kind::Key) {
    const auto key = static_cast<Key>(e.id);
    if (listener_) used = listener_->keyChanged(key, e.down);
    backPress = e.down && (key == Key::Escape || key == Key::Backspace);
  } else if (e.kind == Kind::PadButton) {
    const auto button = static_cast<PadButton>(e.id);
    if (listener_) used = listener_->padButtonChanged(button, e.down);
    backPress = e.down && button == PadButton::B;
  } else if (e.kind == Kind::PadStick) {
    if (listener_) listener_->padStickMoved(e.p);
  } else if (listener_) {
    listener_->padConnectionChanged(e.down);
  }
  if (backPress && !used) sendBackKey();
}

void Director::deliverInput() {
  using Kind = InputEvent::Kind;
  while (!input_.empty()) {
    // Copied and removed before delivery, because a handler may queue more. Such events are
    // delivered in this same loop, after those already waiting.
    InputEvent e = input_.front();
    input_.pop_front();
    switch (e.kind) {
      case Kind::Back:
      case Kind::Wheel:
        deliverToKeypad(e);
        break;
      case Kind::Key:
      case Kind::PadButton:
      case Kind::PadStick:
      case Kind::PadConnection:
        deliverToListener(e);
        break;
      case Kind::Touch:
        switch (e.phase) {
          case TouchPhase::Began: touches_.touchBegan(e.id, e.p); break;
          case TouchPhase::Moved: touches_.touchMoved(e.id, e.p); break;
          case TouchPhase::Ended: touches_.touchEnded(e.id, e.p); break;
          case TouchPhase::Cancelled: touches_.touchCancelled(e.id, e.p); break;
        }
        break;
    }
  }
}

void Director::drawScene() {
  // The screen shake zooms the whole scene a little: a renderer that scales each picture slowly
  // may draw it unzoomed and zoom the frame once.
  const AffineTransform zoom = running_->nodeToParentTransform();
  AffineTransform world;
  // Only an even enlargement without rotation or skew qualifies. The renderer may still decline,
  // and the scene is then drawn in the usual way. The caller has checked that a scene is running.
  if (running_->isVisible() && zoom.b == 0 && zoom.c == 0 && zoom.a == zoom.d && zoom.a > 1 &&
      renderer_->beginZoom(zoom, world)) {
    running_->visitAt(*renderer_, world);
    renderer_->endZoom();
    return;
  }
  running_->visit(*renderer_, AffineTransform::identity());
}

bool Director::mainLoop(bool draw) { return drawFrame(clock_->nextFrame(interval_), draw); }

bool Director::drawFrame(double dt, bool draw) {
  if (!animating_) {
    // Input that arrives while stopped is dropped, as a sleeping phone would.
    input_.clear();
    // The pool is drained even while stopped, so objects released by the host between frames do
    // not pile up.
    AutoreleasePool::instance().drain();
    return false;
  }
  deliverInput();
  TextureCache::getInstance().processAsyncResults();
  // A stall of 2 seconds moves the game on by only 0.1, and a negative time counts as 0.
  float step = static_cast<float>(std::clamp(dt, 0.0, 0.1));
  if (!paused_) scheduler_.update(step);
  // After the scheduler, so a new scene is drawn in this frame but gets its first update in the
  // next.
  setNextScene();
  if (renderer_ && draw) {
    renderer_->resetDrawCalls();
    renderer_->clear(clearColor);
    if (running_) drawScene();
    renderer_->present();
  }
  // Counts paused and undrawn frames as well, but not those skipped while the animation is
  // stopped.
  ++frames_;
  // Last, so an object autoreleased during the frame lives until the drawing is done.
  AutoreleasePool::instance().drain();
  return true;
}

}  // namespace engine
