// The desktop host. Sections: window geometry helpers; ALSA's messages; the Desktop class:
// opening (window, settings, audio, pads), the run loop, SDL events (quit, window, mouse, fingers),
// focus and what held input is let go, keys and the window keys (fullscreen, screenshot), game
// controllers (buttons, stick, triggers, rumble), and mapping points into the frame.
#include "host/DesktopHost.h"

#include <SDL.h>
#include <dlfcn.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <set>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/core/Director.h"
#include "engine/core/Fullscreen.h"
#include "engine/core/Renderer.h"
#include "engine/gfx/Renderers.h"
#include "engine/gfx/SceneDump.h"
#include "engine/media/Audio.h"
#include "engine/media/MessageBox.h"
#include "host/DesktopFiles.h"
#include "host/DesktopInput.h"
#include "host/HeadlessHost.h"
#include "host/Record.h"
#include "host/RunGuard.h"
#include "host/WindowSystem.h"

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

// Whether the player has a keyboard, for the guides to name its keys. A desktop has one. A page
// cannot ask; a fine pointer (a mouse, a touchpad) comes with a keyboard, a finger alone (a
// phone, a tablet) does not, until a key arrives.
#ifdef __EMSCRIPTEN__
EM_JS(int, pageHasFinePointer, (), {
  return typeof matchMedia === 'function' && matchMedia('(any-pointer: fine)').matches ? 1 : 0;
});
namespace {
bool machineHasKeyboard() { return pageHasFinePointer() != 0; }
}  // namespace
#else
namespace {
bool machineHasKeyboard() { return true; }
}  // namespace
#endif

namespace {

constexpr int kFirstFingerId = 1;  // the mouse is finger 0
constexpr int kTitleBarRoom = 48;   // the window manager's decorations take this much height
constexpr double kLongestRumble = 5.0;  // seconds
constexpr int kDisplayRetries = 2;
constexpr Uint32 kDisplayRetryMs = 250;
// How long a window manager may take to give the window a size SDL asked for (fullscreen's, say)
// before the window is taken as it is.
constexpr Uint64 kWindowManagerGraceMs = 1500;

// ALSA prints its probing to stderr when a machine has no sound card: a screen of lines before
// the game's own one saying it runs silent. Its messages go to our debug log instead. SDL loads
// the same library by the same name, so the handler set here is the one it uses.
extern "C" void alsaToLog(const char* file, int line, const char* function, int err,
                          const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  ENGINE_LOG("alsa: %s (%s:%d %s, error %d)", text, file ? file : "?", line,
             function ? function : "?", err);
}

void routeAlsaMessagesToLog() {
#ifdef __EMSCRIPTEN__
  return;  // a page's sound is the browser's
#endif
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  // Kept loaded for the process's life, as SDL keeps it while audio runs.
  static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (alsa == nullptr) return;
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(alsaToLog);
  }
}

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
#ifdef __EMSCRIPTEN__
  // The page's run: the browser calls back once an animation frame, and the game steps in fixed
  // frames of 1/60 s however fast the display refreshes. Never returns.
  void runInBrowser();
  // A hidden page gets no more animation frames until it is shown again, so the game would not
  // hear that it went away: the page tells the host at once, and the game goes to the background
  // now (its pause menu, its music stopped, its save kept) as a window losing focus does.
  void pageHidden();
#endif

 private:
  // Opens everything and launches the game; kExitOk, or the exit code of the failure.
  int start(std::unique_ptr<engine::Clock> clock);
  // One frame: input, then the director's frame (drawn unless told). False when the run is over.
  bool step(bool draw = true);
  int end();
#ifdef __EMSCRIPTEN__
  void browserFrame();
  // Saves written since the last look are handed to the browser's storage.
  void persistSaves();
  double lastFrameTime_ = 0;
  double owedTime_ = 0;
  unsigned long long flushesSeen_ = 0;
#endif
  // One open game controller and what it holds down.
  struct Pad {
    SDL_GameController* controller = nullptr;
    std::set<engine::PadButton> held;
    bool triggerDown[2] = {false, false};  // left, right
  };

  bool open();
  engine::Size usableArea() const;
  SDL_Window* createWindow();
  void openAudio();
  void shutdown();
  void handle(const SDL_Event& e);
  void handleWindow(const SDL_WindowEvent& e);
  void goBackground();
  void comeBack();
  void releaseHeldInput();

  // Keys: game keys go to the director; the window keys stay here.
  void handleKey(const SDL_KeyboardEvent& e);
  void toggleFullscreen();
  // SDL takes a size it asked for as the window's at once; the window system may give another,
  // or none (no window manager to grant fullscreen). Until the two agree, each frame looks again;
  // once the window manager has had its time, the window is taken as it is, and SDL told so.
  void watchWindowSize();
  void checkWindowSize();
  void takeScreenshot();
  void saveSettingsIfChanged();

  // Game controllers.
  void openPad(int deviceIndex);
  void closePad(SDL_JoystickID id);
  void handlePadButton(const SDL_ControllerButtonEvent& e);
  void handlePadAxis(const SDL_ControllerAxisEvent& e);
  void padButton(Pad& pad, engine::PadButton button, bool down);
  void rumble(float strength, double seconds);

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

  const Options options_;  // a copy: the page's run outlives the caller's stack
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
  bool closeRequested_ = false;  // by the player or a stop signal, not by the game itself
  bool backgroundPending_ = false;
  std::optional<Uint64> sizeDeadline_;  // while the window's size is in doubt (SDL_GetTicks64)
  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> fingers_;
  std::map<SDL_Scancode, engine::Key> heldKeys_;
  std::map<SDL_JoystickID, Pad> pads_;
  SDL_JoystickID lastPad_ = -1;
  engine::Point stick_;  // the stick's value as last sent
  std::string settingsPath_;
  std::unique_ptr<SaveFolderLock> lock_;
  std::unique_ptr<StopSignals> signals_;
  unsigned long long frame_ = 0;
  bool stoppedByLimit_ = false;
  WindowSettings settings_;
  WindowSettings savedSettings_;  // as on disk
};

bool Desktop::open() {
  // Touch screens send fingers; their synthetic mouse events would press everything twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Stop signals are ours (RunGuard): they end the run through the same close as the window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A named X display that does not answer at once (a busy server) gets two more tries before
  // the run gives up on it.
  for (int attempt = 0;; ++attempt) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      reportNoDisplay(SDL_GetError());
      return false;
    }
    sdlStarted_ = true;
    if (isRealDisplay()) break;
    const char* named = SDL_getenv("DISPLAY");
    if (attempt >= kDisplayRetries || named == nullptr || *named == '\0') {
      reportNoDisplay("no X11 or Wayland display found");
      return false;
    }
    ENGINE_INFO("desktop: the display %s did not answer; trying again", named);
    SDL_Quit();
    sdlStarted_ = false;
    SDL_Delay(kDisplayRetryMs);
  }
  // Pads present now arrive as "added" events on the first poll. SDL's own mapping database
  // (and SDL_GAMECONTROLLERCONFIG, if the player set one) says which button is which.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    ENGINE_WARN("no gamepads: %s", SDL_GetError());
  }

  window_ = createWindow();
  if (window_ == nullptr) {
    reportNoDisplay(std::string("cannot open a window: ") + SDL_GetError());
    return false;
  }
  renderer_ = engine::createWindowRenderer(window_, true, options_.size);
  if (!renderer_) {
    reportNoDisplay(std::string("cannot draw into the window: ") + SDL_GetError());
    return false;
  }
  // A window opened fullscreen is in the same doubt as one turned fullscreen.
  watchWindowSize();
  openAudio();
  engine::setMessageBoxInteractive(true);
  engine::Director* director = engine::Director::getInstance();
  director->setRenderer(renderer_.get());
  director->setKeyboardPresent(machineHasKeyboard());
  director->setRumbleHandler([this](float strength, double seconds) { rumble(strength, seconds); });
  // The settings screen's switch goes the way F11 does.
  engine::setFullscreenHook(
      {[this] {
         return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
       },
       [this](bool) {
         if (window_ != nullptr) toggleFullscreen();
       }});
  return true;
}

engine::Size Desktop::usableArea() const {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {};
  return {static_cast<float>(usable.w), static_cast<float>(std::max(0, usable.h - kTitleBarRoom))};
}

SDL_Window* Desktop::createWindow() {
  settingsPath_ = windowSettingsPath(options_.configHome);
  // One store for the file: the game's volumes and keys live in it beside the window's values.
  engine::openSettingsStore(settingsPath_);
  if (engine::KeyValueStore* store = engine::settingsStore()) {
    settings_ = savedSettings_ = loadWindowSettings(*store);
  }
  const engine::Size usable = usableArea();
  engine::Size size = fitWindow(options_.size, usable);
  if (settings_.windowSize) {
    if (auto fitted = clampWindowSize(*settings_.windowSize, usable)) size = *fitted;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
  // The canvas follows the page (its CSS size), drawn at the screen's own pixels. A page may go
  // fullscreen only when the player asks, so the remembered fullscreen waits for a key or button.
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#else
  // Fullscreen on the desktop's own mode; the size given is the one the window returns to.
  if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
  return SDL_CreateWindow("Abyss Blade", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                          static_cast<int>(size.width), static_cast<int>(size.height), flags);
}

void Desktop::openAudio() {
  routeAlsaMessagesToLog();
  // Without a device the mixer says so in one line, and the game runs on the silent backend.
  if (auto mixer = engine::createMixerAudioBackend()) {
    engine::Audio::getInstance().setBackend(std::move(mixer));
  }
}

void Desktop::shutdown() {
  engine::setMessageBoxInteractive(false);
  engine::setFullscreenHook({});
  if (window_) saveSettingsIfChanged();
  // Scenes and textures go before the renderer that made them; the mixer closes before SDL.
  engine::Director::destroyInstance();
  renderer_.reset();
  engine::Audio::getInstance().setBackend(engine::createSilentAudioBackend());
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (window_) SDL_DestroyWindow(std::exchange(window_, nullptr));
  if (sdlStarted_) {
    SDL_Quit();
    sdlStarted_ = false;
  }
  engine::closeSettingsStore();
}

int Desktop::start(std::unique_ptr<engine::Clock> clock) {
  // Before the window and before the game reads its save.
  lock_ = lockSaveFolder(engine::FileUtils::getInstance().getWritablePath());
  if (!lock_) return kExitFailure;
  signals_ = std::make_unique<StopSignals>();
  if (!open()) return kExitFailure;
  engine::Director* director = engine::Director::getInstance();
  director->setClock(frameClock(std::move(clock)));
  if (!startRecording(options_, game_, recorder_)) return kExitFailure;
  replay_.startSave(std::cerr);
  if (!app_.launch(options_.size)) {
    std::cerr << "abyssblade: the game failed to start\n";
    return kExitFailure;
  }
  return kExitOk;
}

bool Desktop::step(bool draw) {
  engine::Director* director = engine::Director::getInstance();
  if (quit_ || director->isEnded()) return false;
  if (options_.frames && frame_ >= *options_.frames) {
    stoppedByLimit_ = true;
    return false;
  }
  const unsigned long long frame = frame_;
  recorder_.beginFrame(frame);
  // The keys let go on losing focus went out in the last frame; now the game may pause. Done
  // at the top of a frame, where a replay plays it.
  if (backgroundPending_) {
    backgroundPending_ = false;
    app_.enterBackground();
  }
  if (!script_.feed(frame, app_)) return false;
  SDL_Event e;
#ifndef __EMSCRIPTEN__
  // In the background the game stops its frames: sleep on the event queue instead of spinning.
  // (A page cannot sleep; the browser stops calling it instead.)
  if (!director->isAnimating() && SDL_WaitEventTimeout(&e, 100)) handle(e);
#endif
  while (SDL_PollEvent(&e)) handle(e);
  checkWindowSize();
  if (StopSignals::requested()) {
    ENGINE_INFO("desktop: asked to stop; closing");
    quit_ = closeRequested_ = true;
  }
  if (quit_) return false;
  director->mainLoop(draw);
  ++frame_;
  return frameDone(frame);
}

int Desktop::end() {
  // The game keeps what it must while everything is still up.
  if (closeRequested_) app_.terminate();
  return finishRun(frame_, stoppedByLimit_);
}

int Desktop::run(std::unique_ptr<engine::Clock> clock) {
  if (int code = start(std::move(clock)); code != kExitOk) return code;
  while (step()) {
  }
  return end();
}

#ifdef __EMSCRIPTEN__
// What the page hears from the game (web/pre.js sets these up).
EM_JS(void, tellPageGameFailed, (int code), { if (Module.onGameFailed) Module.onGameFailed(code); });
EM_JS(void, tellPageGameEnded, (int code), { if (Module.onGameEnded) Module.onGameEnded(code); });
EM_JS(void, tellPageSaved, (), { if (Module.persistSaves) Module.persistSaves(); });

namespace {
// A tab in the background for a while comes back to a game that goes on, not one that races
// through the frames it missed.
constexpr int kMostFramesPerCallback = 4;
constexpr double kFrameSeconds = 1.0 / 60.0;
}  // namespace

Desktop* gPageHost = nullptr;  // the page's one host, for the page's calls below

extern "C" EMSCRIPTEN_KEEPALIVE void abPageHidden() {
  if (gPageHost != nullptr) gPageHost->pageHidden();
}

void Desktop::runInBrowser() {
  if (int code = start(nullptr); code != kExitOk) {
    tellPageGameFailed(code);
    return;
  }
  gPageHost = this;
  emscripten_set_main_loop_arg([](void* self) { static_cast<Desktop*>(self)->browserFrame(); },
                               this, 0, 1);
}

void Desktop::pageHidden() {
  if (quit_ || engine::Director::getInstance()->isEnded()) return;
  releaseHeldInput();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  // One frame delivers the releases; then the game goes to the background.
  engine::Director::getInstance()->mainLoop();
  backgroundPending_ = false;
  app_.enterBackground();
  persistSaves();
}

void Desktop::browserFrame() {
  const double now = emscripten_get_now() / 1000.0;
  owedTime_ += lastFrameTime_ > 0 ? now - lastFrameTime_ : kFrameSeconds;
  lastFrameTime_ = now;
  int frames = std::min(kMostFramesPerCallback, static_cast<int>(owedTime_ / kFrameSeconds));
  owedTime_ = std::min(owedTime_ - frames * kFrameSeconds, kFrameSeconds);
  bool going = true;
  // Only the last of the frames due is drawn: the others would never be seen.
  for (int i = 0; i < frames && going; ++i) going = step(i == frames - 1);
  persistSaves();
  if (going) return;
  emscripten_cancel_main_loop();
  gPageHost = nullptr;
  const int code = end();
  persistSaves();
  ENGINE_INFO("web: the game has ended (exit code %d)", code);
  tellPageGameEnded(code);
}

// The page's test hooks (web/page.js): what the headless host would print, and the scene.
extern "C" EMSCRIPTEN_KEEPALIVE const char* abReport() {
  static std::string line;
  line = headlessSummary(engine::Director::getInstance()->getTotalFrames());
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  return line.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* abSceneDump() {
  static std::string text;
  engine::Director* director = engine::Director::getInstance();
  text = director->getRunningScene() == nullptr
             ? std::string("null")
             : engine::dumpSceneTree(director->getRunningScene()).toStyledString();
  return text.c_str();
}

void Desktop::persistSaves() {
  const unsigned long long flushes = engine::KeyValueStore::flushesWritten();
  if (flushes == flushesSeen_) return;
  flushesSeen_ = flushes;
  tellPageSaved();
}
#endif

std::unique_ptr<engine::Clock> Desktop::frameClock(std::unique_ptr<engine::Clock> given) const {
  if (given) return given;
#ifdef __EMSCRIPTEN__
  // The page steps the game in whole frames of its own (browserFrame).
  return std::make_unique<FixedStepClock>();
#endif
  if (!options_.recordPath.empty() || replay_.active()) return std::make_unique<FixedStepClock>();
  return std::make_unique<engine::RealClock>();
}

bool Desktop::frameDone(unsigned long long frame) {
  recorder_.frameDone(frame);
  diverged_ = !replay_.frameDone(frame, std::cerr);
  // A recording the disk refused ends the run as closing the window does: the game keeps what
  // it must.
  if (recorder_.failed()) closeRequested_ = true;
  return !diverged_ && !recorder_.failed();
}

int Desktop::finishRun(unsigned long long framesRun, bool stoppedByLimit) {
  if (stoppedByLimit && !diverged_ && replay_.playsTail(framesRun)) {
    recorder_.beginFrame(framesRun);
    script_.feed(framesRun, app_);
  }
  recorder_.finish(framesRun);
  if (!diverged_) diverged_ = !replay_.finish(framesRun, stoppedByLimit, std::cerr);
  int code = writeRunOutputs(options_, *renderer_);
  if (diverged_) return kExitDiverged;
  return recordingWritten(recorder_) ? code : kExitFailure;
}

void Desktop::handle(const SDL_Event& e) {
  using engine::TouchPhase;
  switch (e.type) {
    case SDL_QUIT:
      quit_ = closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      handleWindow(e.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      handleKey(e.key);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      openPad(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      closePad(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      handlePadButton(e.cbutton);
      break;
    case SDL_CONTROLLERAXISMOTION:
      handlePadAxis(e.caxis);
      break;
    case SDL_JOYDEVICEADDED:
      if (!SDL_IsGameController(e.jdevice.which)) {
        const char* name = SDL_JoystickNameForIndex(e.jdevice.which);
        ENGINE_WARN("gamepad '%s' has no controller mapping in SDL; it is not used (a mapping can "
                    "be given in SDL_GAMECONTROLLERCONFIG)", name ? name : "?");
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
      quit_ = closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      goBackground();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      comeBack();
      break;
#ifdef __EMSCRIPTEN__
    // A hidden page (another tab, the phone locked) is a window gone away.
    case SDL_WINDOWEVENT_HIDDEN:
      goBackground();
      break;
    case SDL_WINDOWEVENT_SHOWN:
      comeBack();
      break;
#endif
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Only a window's own size is remembered, not the desktop's that fullscreen gives it.
      if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0) {
        settings_.windowSize =
            engine::Size(static_cast<float>(e.data1), static_cast<float>(e.data2));
      }
      watchWindowSize();
      break;
    default:
      break;
  }
}

void Desktop::goBackground() {
  releaseHeldInput();
  // The releases must reach the game, and a stopped director drops its input: the game goes to
  // the background after the next frame.
  backgroundPending_ = true;
}

void Desktop::comeBack() {
  if (backgroundPending_) {
    // Gone and back before a frame ran: the game still saw the window go.
    backgroundPending_ = false;
    app_.enterBackground();
  }
  app_.enterForeground();
}

// Keys, buttons and fingers held while the window goes away are never let go here (SDL sends
// nothing to a window without focus): end them now, as a phone cancels touches when an app
// leaves the screen.
void Desktop::releaseHeldInput() {
  engine::Director* director = engine::Director::getInstance();
  director->cancelAllTouches();
  mouseDown_ = false;
  fingers_.clear();
  std::set<engine::Key> keys;
  for (const auto& [code, key] : heldKeys_) keys.insert(key);
  heldKeys_.clear();
  for (engine::Key key : keys) director->queueKey(key, false);
  for (auto& [id, pad] : pads_) {
    for (engine::PadButton button : pad.held) director->queuePadButton(button, false);
    pad.held.clear();
    pad.triggerDown[0] = pad.triggerDown[1] = false;
  }
  if (stick_ != engine::Point()) {
    stick_ = {};
    director->queuePadStick(stick_);
  }
}

// --- keys ---------------------------------------------------------------------------------

void Desktop::handleKey(const SDL_KeyboardEvent& e) {
  engine::Director* director = engine::Director::getInstance();
  const SDL_Scancode code = e.keysym.scancode;
  if (e.type == SDL_KEYUP) {
    auto it = heldKeys_.find(code);
    if (it == heldKeys_.end()) return;  // a window key, or pressed before the window had focus
    const engine::Key key = it->second;
    heldKeys_.erase(it);
    // Enter on the main block and on the keypad are one key to the game.
    bool stillHeld = std::any_of(heldKeys_.begin(), heldKeys_.end(),
                                 [&](const auto& held) { return held.second == key; });
    if (!stillHeld) director->queueKey(key, false);
    return;
  }
  if (e.repeat) return;  // the game sees one press however long it is held
  switch (windowKeyFor(code, e.keysym.mod)) {
    case WindowKey::ToggleFullscreen:
      toggleFullscreen();
      return;
    case WindowKey::Screenshot:
#ifndef __EMSCRIPTEN__  // a page has no pictures folder; the browser's own F12 is left alone
      takeScreenshot();
      return;
#else
      break;
#endif
    case WindowKey::Close:
      quit_ = closeRequested_ = true;
      return;
    case WindowKey::None:
      break;
  }
  if (code == SDL_SCANCODE_AC_BACK) {  // a phone's or a remote's back key
    director->queueBackKey();
    return;
  }
  std::optional<engine::Key> key = keyFromScancode(code);
  if (!key || heldKeys_.count(code)) return;
  bool alreadyHeld = std::any_of(heldKeys_.begin(), heldKeys_.end(),
                                 [&](const auto& held) { return held.second == *key; });
  heldKeys_[code] = *key;
  if (!alreadyHeld) director->queueKey(*key, true);
}

void Desktop::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!full) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0) settings_.windowSize = engine::Size(static_cast<float>(w), static_cast<float>(h));
  }
  // The frame keeps its size and is letterboxed into whatever the window becomes.
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    ENGINE_WARN("fullscreen: %s", SDL_GetError());
    return;
  }
  // Window managers differ in what size they give back; ask for the one the player had, on
  // this screen, as at the start.
  if (full && settings_.windowSize) {
    if (auto fitted = clampWindowSize(*settings_.windowSize, usableArea())) {
      SDL_SetWindowSize(window_, static_cast<int>(fitted->width), static_cast<int>(fitted->height));
    }
  }
  settings_.fullscreen = !full;
  ENGINE_INFO("fullscreen %s", settings_.fullscreen ? "on" : "off");
  saveSettingsIfChanged();
  watchWindowSize();
}

void Desktop::watchWindowSize() {
  // Without a window manager nothing will change the window later: what it is now, it stays.
  const Uint64 now = SDL_GetTicks64();
  sizeDeadline_ = windowManagerRuns(window_) ? now + kWindowManagerGraceMs : now;
}

void Desktop::checkWindowSize() {
  if (!sizeDeadline_) return;
  const std::optional<engine::Size> real = windowSystemSize(window_);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (!real || (static_cast<int>(real->width) == w && static_cast<int>(real->height) == h)) {
    sizeDeadline_.reset();  // SDL's size is the window's (or nobody knows better)
    return;
  }
  if (SDL_GetTicks64() < *sizeDeadline_) return;  // a window manager may still be at it
  sizeDeadline_.reset();
  const int realW = static_cast<int>(real->width), realH = static_cast<int>(real->height);
  ENGINE_WARN("window: the window system kept the window at %dx%d, not the %dx%d asked for; "
              "the picture is laid out for the window as it is",
              realW, realH, w, h);
  // SDL lays the letterbox out for the size it believes, and learns no other while fullscreen:
  // a fullscreen that was never granted is left, and SDL given the window's own size.
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
    settings_.fullscreen = false;
    ENGINE_INFO("fullscreen off: not granted");
  }
  SDL_SetWindowSize(window_, realW, realH);
  settings_.windowSize = *real;
  saveSettingsIfChanged();
}

void Desktop::saveSettingsIfChanged() {
  engine::KeyValueStore* store = engine::settingsStore();
  if (settings_ == savedSettings_ || store == nullptr) return;
  if (saveWindowSettings(*store, settings_)) savedSettings_ = settings_;
}

void Desktop::takeScreenshot() {
  const std::string folder = picturesFolder(options_.configHome, options_.home,
                                            engine::FileUtils::getInstance().getWritablePath());
  const std::string path = screenshotPath(folder, std::time(nullptr));
  // The last frame drawn, at the frame's size whatever the window's.
  if (engine::writeScreenshot(*renderer_, path)) {
    ENGINE_INFO("screenshot: %s", path.c_str());
  } else {
    ENGINE_WARN("screenshot: could not write %s", path.c_str());
  }
}

// --- game controllers -----------------------------------------------------------------------

void Desktop::openPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) {
    ENGINE_WARN("gamepad: cannot open device %d: %s", deviceIndex, SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (pads_.count(id)) {
    SDL_GameControllerClose(controller);  // told twice: keep the one open
    return;
  }
  pads_[id].controller = controller;
  const char* name = SDL_GameControllerName(controller);
  ENGINE_INFO("gamepad connected: %s", name ? name : "?");
  engine::Director::getInstance()->queuePadConnection(true);
}

void Desktop::closePad(SDL_JoystickID id) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  engine::Director* director = engine::Director::getInstance();
  // What the pad held is let go, so nothing stays pressed after it is pulled out.
  for (engine::PadButton button : it->second.held) director->queuePadButton(button, false);
  if (id == lastPad_) {
    lastPad_ = -1;
    if (stick_ != engine::Point()) {
      stick_ = {};
      director->queuePadStick(stick_);
    }
  }
  SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
  ENGINE_INFO("gamepad disconnected (%zu left)", pads_.size());
  if (pads_.empty()) director->queuePadConnection(false);
}

void Desktop::padButton(Pad& pad, engine::PadButton button, bool down) {
  if (down == (pad.held.count(button) != 0)) return;
  if (down) {
    pad.held.insert(button);
  } else {
    pad.held.erase(button);
  }
  engine::Director::getInstance()->queuePadButton(button, down);
}

void Desktop::handlePadButton(const SDL_ControllerButtonEvent& e) {
  auto it = pads_.find(e.which);
  std::optional<engine::PadButton> button = padButtonFromSdl(e.button);
  if (it == pads_.end() || !button) return;
  lastPad_ = e.which;
  padButton(it->second, *button, e.state == SDL_PRESSED);
}

void Desktop::handlePadAxis(const SDL_ControllerAxisEvent& e) {
  auto it = pads_.find(e.which);
  if (it == pads_.end()) return;
  Pad& pad = it->second;
  switch (e.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
    case SDL_CONTROLLER_AXIS_LEFTY: {
      engine::Point v =
          stickValue(SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX),
                     SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY));
      if (v != engine::Point()) lastPad_ = e.which;
      if (v == stick_) return;
      stick_ = v;
      engine::Director::getInstance()->queuePadStick(v);
      return;
    }
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
      const bool left = e.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
      bool& down = pad.triggerDown[left ? 0 : 1];
      bool now = triggerPressed(e.value, down);
      if (now == down) return;
      down = now;
      lastPad_ = e.which;
      padButton(pad, left ? engine::PadButton::LeftTrigger : engine::PadButton::RightTrigger, now);
      return;
    }
    default:
      return;  // the right stick has no use in the game
  }
}

void Desktop::rumble(float strength, double seconds) {
  auto it = pads_.find(lastPad_);
  if (it == pads_.end()) it = pads_.begin();
  if (it == pads_.end() || !(strength > 0) || !(seconds > 0)) return;
  const auto motor = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
  const auto ms = static_cast<Uint32>(std::min(seconds, kLongestRumble) * 1000);
  // A pad without motors says no; that is fine.
  SDL_GameControllerRumble(it->second.controller, motor, motor, ms);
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
#ifdef __EMSCRIPTEN__
  if (!clock) {
    // The page's host lives as long as the page: the browser calls it after main has gone.
    (new Desktop(options, delegate))->runInBrowser();
    return kExitOk;
  }
#endif
  Desktop desktop(options, delegate);
  return desktop.run(std::move(clock));
}

}  // namespace host
