/*
 * Holds one pointer's current, previous and starting points; each move shifts the current point
 * into the previous one, so the delta covers just the latest move.
 */
#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger (or the mouse as finger 0), in frame pixels.
class Touch : public Ref {
 public:
  Touch(int id, Point location) : id_(id), location_(location), previous_(location), start_(location) {}
  int getID() const { return id_; }
  Point getLocation() const { return location_; }
  Point getPreviousLocation() const { return previous_; }
  Point getStartLocation() const { return start_; }
  Point getDelta() const { return location_ - previous_; }
  void moveTo(Point p) {
    // Saved first, or the delta would come out zero.
    previous_ = location_;
    location_ = p;
  }

 private:
  int id_;
  Point location_, previous_, start_;
};

}  // namespace engine
