#pragma once
// Helpers for tests that run the desktop host in a real window under Xvfb: a callback on every
// frame of the run whatever scene is up, SDL events pushed as the window system would send them,
// environment variables for the test's length, and the window the host opened.
#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace desktoptest {

// Calls `fn(frame)` once a frame, from frame 0, on the director's scheduler. Make it once the
// host has its director (in a delegate's launch).
class FrameDriver {
 public:
  explicit FrameDriver(std::function<void(unsigned long long)> fn) : fn_(std::move(fn)) {
    node_ = engine::Node::create();
    node_->retain();
    engine::Scheduler& s = engine::Director::getInstance()->getScheduler();
    s.resumeTarget(node_);  // it is in no scene, and still runs
    s.schedule(node_, "drive", [this](float) { fn_(frame_++); }, 0, engine::kRepeatForever, 0);
  }
  ~FrameDriver() { node_->release(); }
  FrameDriver(const FrameDriver&) = delete;
  FrameDriver& operator=(const FrameDriver&) = delete;

 private:
  std::function<void(unsigned long long)> fn_;
  engine::Node* node_ = nullptr;
  unsigned long long frame_ = 0;
};

inline void push(SDL_Event e) {
  e.common.timestamp = SDL_GetTicks();
  SDL_PushEvent(&e);
}

inline void pushKey(SDL_Scancode code, bool down, Uint16 mods = 0, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  e.key.keysym.mod = mods;
  push(e);
}

inline void pushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  push(e);
}

inline void pushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
}

// A left click at a point in window pixels (y down): press, and release `framesApart` later is
// the caller's business; these push one each. Given the window's id, SDL takes the point through
// its renderer's letterbox as it does a real click; without, the point is the renderer's already.
inline void pushMouseButton(bool down, int x, int y, Uint32 windowId = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = windowId;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  push(e);
}

// The one window the host opened (SDL numbers windows from 1 in each video session).
inline SDL_Window* hostWindow() {
  for (Uint32 id = 1; id < 64; ++id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  }
  return nullptr;
}

// Sets environment variables for the test's lifetime.
class ScopedEnv {
 public:
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// SDL's display libraries (dbus, X11) keep one-time allocations past SDL_Quit, in libraries that
// SDL unloads; they are not ours to free and would fail the leak check of the whole binary.
class IgnoreSystemLeaks {
 public:
#if defined(__SANITIZE_ADDRESS__)
  IgnoreSystemLeaks() { __lsan_disable(); }
  ~IgnoreSystemLeaks() { __lsan_enable(); }
#endif
};

inline bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

}  // namespace desktoptest
