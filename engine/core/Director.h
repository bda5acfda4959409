#pragma once
// Runs the frame: input, scheduler, pending scene change, drawing, autorelease drain.
#include <deque>
#include <functional>
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

class Renderer;
class Scene;
class Layer;

class Director {
 public:
  static Director* getInstance();
  // Null once destroyed (destructors running at shutdown must not bring it back).
  static Director* getInstanceIfAlive();
  // Tears down the scenes and caches and makes a fresh director on the next getInstance (tests).
  static void destroyInstance();

  // Set by the host before the first scene.
  void setFrameSize(const Size& size) { frameSize_ = size; }
  Size getFrameSize() const { return frameSize_; }
  Size getWinSize() const { return frameSize_; }
  Size getVisibleSize() const { return frameSize_; }
  Point getVisibleOrigin() const { return {0, 0}; }
  void setRenderer(Renderer* r) { renderer_ = r; }  // not owned
  Renderer* getRenderer() const { return renderer_; }
  void setClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
  Clock& clock() { return *clock_; }

  void runWithScene(Scene* scene);
  // Takes effect at the start of the next frame's scene step: until then the old scene runs.
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return running_; }

  // Stops the scheduler (timers, updates, actions); drawing and input go on.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  // Stops whole frames until startAnimation.
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void setAnimationInterval(double seconds) { interval_ = seconds > 0 ? seconds : 1.0 / 60; }
  double getAnimationInterval() const { return interval_; }
  // Asks the host to stop after this frame.
  void end() { ended_ = true; }
  bool isEnded() const { return ended_; }

  Scheduler& getScheduler() { return scheduler_; }
  ActionManager& getActionManager() { return scheduler_.actionManager(); }
  TouchDispatcher& getTouchDispatcher() { return touches_; }

  // Input from the host, delivered at the start of the next frame.
  void queueTouch(TouchPhase phase, int id, Point p);
  void queueBackKey();
  // Cancels every finger held, now rather than at the next frame: the window is going away and
  // will never report them lifted.
  void cancelAllTouches();
  // Mouse-wheel notches (positive away from the user), delivered like the back key to the layers
  // that turned the keypad on.
  void queueWheel(float steps);
  void registerKeypad(Layer* layer);
  void unregisterKeypad(Layer* layer);
  // Keys and pads, delivered in order with the touches to the input listener (not owned; null
  // for none). Escape, Backspace and pad B presses the listener leaves unused act as the back key.
  void queueKey(Key key, bool down);
  void queuePadButton(PadButton button, bool down);
  void queuePadStick(Point value);
  void queuePadConnection(bool connected);
  void setInputListener(InputListener* listener) { listener_ = listener; }
  InputListener* getInputListener() const { return listener_; }
  // Told of every input event as it is queued (not owned; null for none).
  void setInputObserver(InputObserver* observer) { observer_ = observer; }
  // Shakes the player's pad, when the host has one (strength 0..1). Does nothing otherwise.
  void setRumbleHandler(std::function<void(float strength, double seconds)> handler) {
    rumble_ = std::move(handler);
  }
  void rumble(float strength, double seconds) {
    if (rumble_) rumble_(strength, seconds);
  }
  // The back key now, to every layer that turned the keypad on (what a queued back key does).
  void sendBackKey();
  // What the player has besides the screen, so the game names keys and pad buttons only to a
  // player who has them: a keyboard when the host knows of one or a key arrived, a pad while one
  // is plugged in (a button or the stick arriving counts as one). Both change as events are
  // delivered, so a recorded run sees them change on the same frames when replayed.
  void setKeyboardPresent(bool present) { keyboard_ = present; }
  bool hasKeyboard() const { return keyboard_; }
  bool hasPad() const { return pad_; }

  // One frame with the clock's dt. Returns false when the animation is stopped (nothing ran).
  // Without `draw` the frame runs but is not drawn: a host stepping several frames at once
  // (the browser's) shows only the last.
  bool mainLoop(bool draw = true);
  // One frame of exactly dt seconds.
  bool drawFrame(double dt, bool draw = true);
  unsigned long long getTotalFrames() const { return frames_; }
  Color4B clearColor{0, 0, 0, 255};

 private:
  Director();
  ~Director();
  void setNextScene();
  void deliverInput();
  void drawScene();

  struct InputEvent {
    enum class Kind { Touch, Back, Wheel, Key, PadButton, PadStick, PadConnection };
    Kind kind = Kind::Touch;
    TouchPhase phase = TouchPhase::Began;
    int id = 0;          // the finger, the key or the pad button
    Point p;             // the finger's point or the stick's value
    float wheel = 0;     // notches
    bool down = false;   // key or button pressed; pad connected
  };
  void deliverToKeypad(const InputEvent& e);
  void deliverToListener(const InputEvent& e);

  Size frameSize_{1136, 800};
  Renderer* renderer_ = nullptr;
  std::unique_ptr<Clock> clock_;
  Scene* running_ = nullptr;  // retained
  Scene* next_ = nullptr;     // retained
  bool paused_ = false;
  bool animating_ = true;
  bool ended_ = false;
  double interval_ = 1.0 / 60;
  unsigned long long frames_ = 0;
  Scheduler scheduler_;
  TouchDispatcher touches_;
  std::deque<InputEvent> input_;
  std::vector<Layer*> keypad_;
  InputListener* listener_ = nullptr;
  InputObserver* observer_ = nullptr;
  bool keyboard_ = false;
  bool pad_ = false;
  std::function<void(float, double)> rumble_;
};

}  // namespace engine
