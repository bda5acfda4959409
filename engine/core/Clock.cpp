/*
 * Measures the real time between frames and, when pacing, first sleeps until the frame is due.
 */
#include "engine/core/Clock.h"

#include <thread>

namespace engine {

double RealClock::nextFrame(double interval) {
  using namespace std::chrono;
  auto now = steady_clock::now();
  if (!started_) {
    started_ = true;
    last_ = now;
    return interval;
  }
  if (pace_) {
    auto due = last_ + duration_cast<steady_clock::duration>(duration<double>(interval));
    if (now < due) {
      std::this_thread::sleep_until(due);
      // Read again because a sleep may end late, and dt must include that.
      now = steady_clock::now();
    }
  }
  double dt = duration<double>(now - last_).count();
  last_ = now;
  return dt;
}

}  // namespace engine
