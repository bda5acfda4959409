#pragma once
// The application delegate and the lifecycle a host drives it through, as a phone host would:
// frame size on the director first, then launch; background and foreground as the window goes
// away and comes back.
#include "engine/base/Geometry.h"

namespace engine {

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate();
  // The frame size is already on the director. False means the game could not start.
  virtual bool applicationDidFinishLaunching() = 0;
  // The window lost focus or was minimised. The game decides what stops (usually the animation
  // and the audio).
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  // The player closed the window (or the process was asked to stop) and the host is about to
  // end the run. The game keeps what it must; the default keeps nothing.
  virtual void applicationWillTerminate() {}
};

// Calls the delegate at most once per real change: a desktop window reports losing focus and
// being minimised as two events, and the game must not pause twice or resume something that
// never paused.
class Application {
 public:
  explicit Application(ApplicationDelegate& delegate) : delegate_(delegate) {}

  // Sets the frame size on the director and launches. A second call (the host's surface was
  // recreated) launches nothing and returns the first result.
  bool launch(const Size& frameSize);
  void enterBackground();
  void enterForeground();
  // Tells the delegate once that the run is ending (a launched game only).
  void terminate();

  bool isLaunched() const { return launched_; }
  bool isInBackground() const { return background_; }

 private:
  ApplicationDelegate& delegate_;
  bool launched_ = false;
  bool launchResult_ = false;
  bool background_ = false;
  bool terminated_ = false;
};

}  // namespace engine
