#pragma once
// A window manager standing in for a desktop's on the test display (Xvfb has none): while it
// lives it announces itself on the root window as window managers do, and it gives the game's
// window a size when the test says so, as a real one grants fullscreen in its own time. Without
// X11 in the test build it does nothing, and `works()` says so.
#include <SDL.h>

class StandInWindowManager {
 public:
  StandInWindowManager();
  ~StandInWindowManager();
  StandInWindowManager(const StandInWindowManager&) = delete;
  StandInWindowManager& operator=(const StandInWindowManager&) = delete;

  bool works() const;
  // Moves the window to the screen's corner at this size, as fullscreen is granted.
  void grant(SDL_Window* window, int width, int height);

 private:
  struct X;
  X* x_ = nullptr;
};
