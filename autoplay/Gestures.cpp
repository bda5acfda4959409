/*
 * Queues touches from several fingers and releases them to the director frame by frame. The
 * gesture calls only append to one shared queue, and nothing reaches the director until feed runs.
 * The queue keeps strict order across all finger ids, so a waiting event holds back everything
 * behind it, whichever finger it belongs to.
 */
#include "autoplay/Gestures.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace autoplay {

engine::Point screenCentre(const engine::Node* node) {
  const engine::Rect box = node->worldBoundingBox();
  return {box.getMidX(), box.getMidY()};
}

bool onScreen(engine::Point p, float margin) {
  const engine::Size s = engine::Director::getInstance()->getVisibleSize();
  return p.x >= margin && p.y >= margin && p.x <= s.width - margin && p.y <= s.height - margin;
}

void Gestures::push(int delay, engine::TouchPhase phase, int id, engine::Point p) {
  // A new finger waits for a frame of its own.
  if (phase == engine::TouchPhase::Began && delay == 0 && !pending_.empty()) delay = 1;
  pending_.push_back({delay, phase, id, p});
}

void Gestures::tap(engine::Point p, int id) {
  push(0, engine::TouchPhase::Began, id, p);
  push(2, engine::TouchPhase::Ended, id, p);
}

void Gestures::drag(engine::Point a, engine::Point b, int frames, int id) {
  push(0, engine::TouchPhase::Began, id, a);
  // With 10 frames and the down on frame 1, the moves land on frames 2 to 11, the last at b, and
  // the up on frame 13.
  for (int i = 1; i <= frames; ++i) {
    push(1, engine::TouchPhase::Moved, id, a + (b - a) * (static_cast<float>(i) / frames));
  }
  push(2, engine::TouchPhase::Ended, id, b);
}

void Gestures::down(int id, engine::Point p) { push(0, engine::TouchPhase::Began, id, p); }
void Gestures::move(int id, engine::Point p) { push(0, engine::TouchPhase::Moved, id, p); }
void Gestures::up(int id, engine::Point p) { push(0, engine::TouchPhase::Ended, id, p); }

void Gestures::feed() {
  engine::Director* director = engine::Director::getInstance();
  bool began = false;
  while (!pending_.empty()) {
    Event& e = pending_.front();
    // Only the front event counts down: a tap's up drops from 2 to 1 on the frame of its down, to
    // 0 on the next, and goes out on the one after.
    if (e.delay > 0) {
      --e.delay;
      break;
    }
    if (e.phase == engine::TouchPhase::Began) {
      if (began) break;  // the next finger lands on the next frame
      began = true;
    }
    director->queueTouch(e.phase, e.id, e.p);
    pending_.pop_front();
  }
}

}  // namespace autoplay
