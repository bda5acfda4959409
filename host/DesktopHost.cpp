#include "host/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/gfx/Renderers.h"
#include "engine/media/Audio.h"
#include "engine/media/MessageBox.h"
#include "host/HeadlessHost.h"
#include "host/Record.h"

namespace host {

engine::Point areaToFrame(engine::Point p, engine::Size area, engine::Size frame) {
  if (area.width <= 0 || area.height <= 0 || frame.width <= 0 || frame.height <= 0) return {};
  float scale = std::min(area.width / frame.width, area.height / frame.height);
  float barX = (area.width - frame.width * scale) * 0.5f;
  float barY = (area.height - frame.height * scale) * 0.5f;
  return {(p.x - barX) / scale, frame.height - (p.y - barY) / scale};
}

engine::Size fitWindow(engine::Size frame, engine::Size usable) {
  if (usable.width <= 0 || usable.height <= 0) return frame;
  float scale = std::min({1.0f, usable.width / frame.width, usable.height / frame.height});
  return {std::max(1.0f, std::floor(frame.width * scale)),
          std::max(1.0f, std::floor(frame.height * scale))};
}

namespace {

constexpr int kFirstFingerId = 1;  // the mouse is finger 0

void reportNoDisplay(const std::string& why) {
  std::cerr << "abyssblade: no display available (" << why << ").\n"
            << "To run without a window, use --headless, for example:\n"
            << "  abyssblade --headless --frames 600 --screenshot shot.png\n";
}

// SDL falls back to its offscreen or dummy video driver when there is no real display: a window
// there is invisible, so only accept them when asked for by name.
bool isRealDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  return !invisible || (requested != nullptr && SDL_strcasecmp(requested, driver) == 0);
}

class Desktop {
 public:
  Desktop(const Options& options, engine::ApplicationDelegate& delegate)
      : options_(options),
        game_(delegate),
        app_(options.recordPath.empty() ? delegate : recorder_.delegate()),
        script_(options.script.events),
        replay_(options.script) {}
  ~Desktop() { shutdown(); }

  int run(std::unique_ptr<engine::Clock> clock);

 private:
  bool open();
  void shutdown();
  void handle(const SDL_Event& e);
  void handleWindow(const SDL_WindowEvent& e);
  void goBackground();
  engine::Size inputArea() const;
  engine::Point mousePoint(int x, int y) const;
  engine::Point fingerPoint(float nx, float ny) const;
  int fingerId(SDL_FingerID finger);
  void queue(engine::TouchPhase phase, int id, engine::Point p) {
    engine::Director::getInstance()->queueTouch(phase, id, p);
  }

  // Recording and replaying (host/Record.h): the steps are fixed, so real time decides nothing.
  std::unique_ptr<engine::Clock> frameClock(std::unique_ptr<engine::Clock> given) const;
  // After a frame ran: false when a replay diverged.
  bool frameDone(unsigned long long frame);
  int finishRun(unsigned long long framesRun, bool stoppedByLimit);

  const Options& options_;
  engine::ApplicationDelegate& game_;
  Recorder recorder_;  // before app_, which may run on its delegate
  engine::Application app_;
  ScriptPlayer script_;
  ReplayCheck replay_;
  bool diverged_ = false;
  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<engine::Renderer> renderer_;
  bool quit_ = false;
  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> fingers_;
};

bool Desktop::open() {
  // Touch screens send fingers; their synthetic mouse events would press everything twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    reportNoDisplay(SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  if (!isRealDisplay()) {
    reportNoDisplay("no X11 or Wayland display found");
    return false;
  }

  engine::Size frame = options_.size;
  engine::Size windowSize = frame;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    // Leave room for the title bar.
    windowSize = fitWindow(
        frame, {static_cast<float>(usable.w), static_cast<float>(std::max(0, usable.h - 48))});
  }
  window_ = SDL_CreateWindow("Abyss Blade", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             static_cast<int>(windowSize.width),
                             static_cast<int>(windowSize.height), SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    reportNoDisplay(std::string("cannot open a window: ") + SDL_GetError());
    return false;
  }
  renderer_ = engine::createWindowRenderer(window_, true, frame);
  if (!renderer_) {
    reportNoDisplay(std::string("cannot draw into the window: ") + SDL_GetError());
    return false;
  }

  if (auto mixer = engine::createMixerAudioBackend()) {
    engine::Audio::getInstance().setBackend(std::move(mixer));
  } else {
    ENGINE_WARN("no audio device: the game runs silent");
  }
  engine::setMessageBoxInteractive(true);
  engine::Director::getInstance()->setRenderer(renderer_.get());
  return true;
}

void Desktop::shutdown() {
  engine::setMessageBoxInteractive(false);
  // Scenes and textures go before the renderer that made them; the mixer closes before SDL.
  engine::Director::destroyInstance();
  renderer_.reset();
  engine::Audio::getInstance().setBackend(engine::createSilentAudioBackend());
  if (window_) SDL_DestroyWindow(std::exchange(window_, nullptr));
  if (sdlStarted_) {
    SDL_Quit();
    sdlStarted_ = false;
  }
}

int Desktop::run(std::unique_ptr<engine::Clock> clock) {
  if (!open()) return kExitFailure;
  engine::Director* director = engine::Director::getInstance();
  director->setClock(frameClock(std::move(clock)));
  if (!startRecording(options_, game_, recorder_)) return kExitFailure;
  replay_.startSave(std::cerr);
  if (!app_.launch(options_.size)) {
    std::cerr << "abyssblade: the game failed to start\n";
    return kExitFailure;
  }
  unsigned long long frame = 0;
  bool limit = false;
  for (; !quit_ && !director->isEnded(); ++frame) {
    if (options_.frames && frame >= *options_.frames) {
      limit = true;
      break;
    }
    recorder_.beginFrame(frame);
    if (!script_.feed(frame, app_)) break;
    SDL_Event e;
    // In the background the game stops its frames: sleep on the event queue instead of spinning.
    if (!director->isAnimating() && SDL_WaitEventTimeout(&e, 100)) handle(e);
    while (SDL_PollEvent(&e)) handle(e);
    if (quit_) break;
    director->mainLoop();
    if (!frameDone(frame)) {
      ++frame;
      break;
    }
  }
  return finishRun(frame, limit);
}

std::unique_ptr<engine::Clock> Desktop::frameClock(std::unique_ptr<engine::Clock> given) const {
  if (given) return given;
  if (!options_.recordPath.empty() || replay_.active()) return std::make_unique<FixedStepClock>();
  return std::make_unique<engine::RealClock>();
}

bool Desktop::frameDone(unsigned long long frame) {
  recorder_.frameDone(frame);
  diverged_ = !replay_.frameDone(frame, std::cerr);
  return !diverged_;
}

int Desktop::finishRun(unsigned long long framesRun, bool stoppedByLimit) {
  if (stoppedByLimit && !diverged_ && replay_.playsTail(framesRun)) {
    recorder_.beginFrame(framesRun);
    script_.feed(framesRun, app_);
  }
  recorder_.finish(framesRun);
  if (!diverged_) diverged_ = !replay_.finish(framesRun, stoppedByLimit, std::cerr);
  int code = writeRunOutputs(options_, *renderer_);
  return diverged_ ? kExitDiverged : code;
}

void Desktop::handle(const SDL_Event& e) {
  using engine::TouchPhase;
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      handleWindow(e.window);
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                            e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
        engine::Director::getInstance()->queueBackKey();
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = true;
      queue(TouchPhase::Began, 0, mousePoint(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      queue(TouchPhase::Moved, 0, mousePoint(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
          !mouseDown_) {
        break;
      }
      mouseDown_ = false;
      queue(TouchPhase::Ended, 0, mousePoint(e.button.x, e.button.y));
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      engine::Director::getInstance()->queueWheel(
          static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
      break;
    case SDL_FINGERDOWN:
      queue(TouchPhase::Began, fingerId(e.tfinger.fingerId), fingerPoint(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      auto it = fingers_.find(e.tfinger.fingerId);
      if (it == fingers_.end()) break;  // went down before we looked (or during the background)
      bool up = e.type == SDL_FINGERUP;
      queue(up ? TouchPhase::Ended : TouchPhase::Moved, it->second,
            fingerPoint(e.tfinger.x, e.tfinger.y));
      if (up) fingers_.erase(it);
      break;
    }
    default:
      break;
  }
}

void Desktop::handleWindow(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      goBackground();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      app_.enterForeground();
      break;
    default:
      break;
  }
}

void Desktop::goBackground() {
  // Fingers held while the window goes away will never be lifted here: end them now, while
  // frames still run, as a phone cancels touches when an app leaves the screen.
  engine::Director::getInstance()->cancelAllTouches();
  mouseDown_ = false;
  fingers_.clear();
  app_.enterBackground();
}

int Desktop::fingerId(SDL_FingerID finger) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  // The lowest free id, so a finger lifted and put down again reuses its number.
  int id = kFirstFingerId;
  while (std::any_of(fingers_.begin(), fingers_.end(),
                     [&](const auto& f) { return f.second == id; })) {
    ++id;
  }
  fingers_[finger] = id;
  return id;
}

// SDL's renderer already maps the mouse and fingers into its logical area when it has one;
// otherwise they come in window pixels.
engine::Size Desktop::inputArea() const {
  int w = 0, h = 0;
  if (SDL_Renderer* r = SDL_GetRenderer(window_)) SDL_RenderGetLogicalSize(r, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

engine::Point Desktop::mousePoint(int x, int y) const {
  return areaToFrame({static_cast<float>(x), static_cast<float>(y)}, inputArea(), options_.size);
}

engine::Point Desktop::fingerPoint(float nx, float ny) const {
  engine::Size area = inputArea();
  return areaToFrame({nx * area.width, ny * area.height}, area, options_.size);
}

}  // namespace

int runDesktop(const Options& options, engine::ApplicationDelegate& delegate,
               std::unique_ptr<engine::Clock> clock) {
  Desktop desktop(options, delegate);
  return desktop.run(std::move(clock));
}

}  // namespace host
