#pragma once
// The corners, edge midpoints and centre of the visible part of the screen. Every position in the
// game is one of these points plus a design offset times Data::scale.
#include "engine/base/Geometry.h"

class VisibleRect {
 public:
  static engine::Rect getVisibleRect();
  static engine::Point left();
  static engine::Point right();
  static engine::Point top();
  static engine::Point bottom();
  static engine::Point center();
  static engine::Point leftTop();
  static engine::Point rightTop();
  static engine::Point leftBottom();
  static engine::Point rightBottom();

 private:
  static void lazyInit();
  // The point at fractions (fx, fy) of the rectangle's width and height.
  static engine::Point at(float fx, float fy);
  static engine::Rect s_visibleRect;
};
