#pragma once
// Where frame time comes from. The real clock paces frames at the animation interval; the manual
// clock hands out exact steps so tests and replays never depend on the wall clock.
#include <chrono>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Blocks until the next frame is due (real clock) and returns the seconds since the last one.
  virtual double nextFrame(double interval) = 0;
  // A manual clock's frames take no real time: work on other threads must be waited for at
  // fixed points, or replays would differ.
  virtual bool isManual() const { return false; }
};

class ManualClock : public Clock {
 public:
  explicit ManualClock(double step = 0) : step_(step) {}
  // A step of 0 means "one animation interval".
  void setStep(double step) { step_ = step; }
  double nextFrame(double interval) override { return step_ > 0 ? step_ : interval; }
  bool isManual() const override { return true; }

 private:
  double step_;
};

class RealClock : public Clock {
 public:
  // With vsync the presenter already paces frames; pacing is then only a ceiling.
  explicit RealClock(bool pace = true) : pace_(pace) {}
  double nextFrame(double interval) override;

 private:
  bool pace_;
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace engine
