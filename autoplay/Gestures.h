#pragma once
// The bot's fingers: touches queued for coming frames and handed to the director one frame at a
// time, exactly as a host hands over a finger. At most one new finger lands per frame, since the
// battle looks at only one new finger per touch event.
#include <deque>

#include "engine/base/Geometry.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {
class Node;
}

namespace autoplay {

// Where a finger presses a node: the centre of its box on screen (frame pixels, y up).
engine::Point screenCentre(const engine::Node* node);
// Whether a point lies on the frame, `margin` pixels in from every edge.
bool onScreen(engine::Point p, float margin);

class Gestures {
 public:
  // Finger ids: screens use kTap; the battle keeps the attack and the stick down across frames.
  static constexpr int kTap = 0;
  static constexpr int kAttack = 1;
  static constexpr int kStick = 2;
  static constexpr int kButton = 3;

  // Down now, up two frames later (a finger's quick tap).
  void tap(engine::Point p, int id = kTap);
  // A drag from a to b over `frames` frames, then up.
  void drag(engine::Point a, engine::Point b, int frames, int id = kTap);
  void down(int id, engine::Point p);
  void move(int id, engine::Point p);
  void up(int id, engine::Point p);

  // Hands this frame's events to the director; call once before each frame.
  void feed();
  // Events are still waiting.
  bool busy() const { return !pending_.empty(); }

 private:
  struct Event {
    int delay = 0;  // frames after the previous event
    engine::TouchPhase phase = engine::TouchPhase::Began;
    int id = 0;
    engine::Point p;
  };
  void push(int delay, engine::TouchPhase phase, int id, engine::Point p);
  std::deque<Event> pending_;
};

}  // namespace autoplay
