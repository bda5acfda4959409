#include "battle/NumberRules.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using engine::Point;
using engine::Rect;
using engine::Size;

constexpr int kMaxMoves = 32;  // boxes passed on one way; more means there is no room that way

Rect boxAt(Point centre, Size digits, float scale) {
  const float w = digits.width * scale;
  const float h = digits.height * scale;
  return Rect(centre.x - w / 2, centre.y - h / 2, w, h);
}

Rect unite(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.getMinX(), b.getMinX());
  const float y0 = std::min(a.getMinY(), b.getMinY());
  const float x1 = std::max(a.getMaxX(), b.getMaxX());
  const float y1 = std::max(a.getMaxY(), b.getMaxY());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// What a number keeps clear of: boxes its whole flight must miss, and boxes its peak must miss.
struct Obstacles {
  std::vector<const std::vector<Rect>*> flightMisses;
  const std::vector<Rect>* peakMisses = nullptr;
};

// How far the number must go on (up for +1, down for -1) to clear every box it crosses now.
float shiftToClear(Point p, Size digits, float drift, float k, int way, const Obstacles& o) {
  const float gap = kNumberFlight.gap * k;
  const Rect flight = numberFlightBox(p, digits, drift, k);
  const Rect peak = numberPeakBox(p, digits, drift, k);
  float shift = 0;
  auto clear = [&](const Rect& mine, const Rect& other) {
    if (!mine.intersectsRect(other)) return;
    shift = std::max(shift, way > 0 ? other.getMaxY() + gap - mine.getMinY()
                                    : mine.getMaxY() - (other.getMinY() - gap));
  };
  for (const std::vector<Rect>* boxes : o.flightMisses) {
    for (const Rect& b : *boxes) clear(flight, b);
  }
  if (o.peakMisses != nullptr) {
    for (const Rect& n : *o.peakMisses) clear(peak, n);
  }
  return shift;
}

// The first clear place one way from `wanted`, or none when that way leaves the screen.
std::optional<Point> searchWay(Point wanted, Size digits, float drift, float k, int way,
                               const Obstacles& o, const Rect& screen) {
  Point p = wanted;
  for (int i = 0; i < kMaxMoves; ++i) {
    const float shift = shiftToClear(p, digits, drift, k, way, o);
    if (shift <= 0) return p;
    p.y += static_cast<float>(way) * shift;
    const Rect moved = numberFlightBox(p, digits, drift, k);
    if (way > 0 ? moved.getMaxY() > screen.getMaxY() : moved.getMinY() < screen.getMinY()) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The nearer of the clear places up and down (up when they are as near), or none.
std::optional<Point> nearestClear(Point wanted, Size digits, float drift, float k,
                                  const Obstacles& o, const Rect& screen) {
  const std::optional<Point> up = searchWay(wanted, digits, drift, k, +1, o, screen);
  const std::optional<Point> down = searchWay(wanted, digits, drift, k, -1, o, screen);
  if (up && down) {
    return std::abs(up->y - wanted.y) <= std::abs(wanted.y - down->y) ? up : down;
  }
  return up ? up : down;
}

}  // namespace

Rect numberPeakBox(Point start, Size digits, float drift, float k) {
  const NumberFlight& f = kNumberFlight;
  const Point peak = start + Point(f.rise.x * drift, f.rise.y) * k;
  return boxAt(peak, digits, f.peakScale * k);
}

Rect numberFlightBox(Point start, Size digits, float drift, float k) {
  const NumberFlight& f = kNumberFlight;
  const Point peak = start + Point(f.rise.x * drift, f.rise.y) * k;
  const Point end = peak + Point(f.drop.x * drift, f.drop.y) * k;
  // Position and size change evenly on each half, so the boxes at its three moments hold all.
  return unite(unite(boxAt(start, digits, f.startScale * k), boxAt(peak, digits, f.peakScale * k)),
               boxAt(end, digits, f.endScale * k));
}

Point numberStart(Point wanted, Size digits, float drift, float k, const std::vector<Rect>& flying,
                  const std::vector<Rect>& hud, const std::vector<Rect>& controls,
                  const Rect& screen) {
  // The search moves the number up and down only, so a box beside its column is never crossed:
  // those are left out once here (by the same test intersectsRect makes) rather than looked at
  // on every step. In a crowd most numbers in the air are beside it.
  auto inColumn = [](const std::vector<Rect>& boxes, const Rect& mine) {
    std::vector<Rect> out;
    for (const Rect& b : boxes) {
      if (!(mine.getMaxX() < b.getMinX() || b.getMaxX() < mine.getMinX())) out.push_back(b);
    }
    return out;
  };
  const Rect flight = numberFlightBox(wanted, digits, drift, k);
  const std::vector<Rect> nearHud = inColumn(hud, flight);
  const std::vector<Rect> nearControls = inColumn(controls, flight);
  const std::vector<Rect> nearFlying = inColumn(flying, numberPeakBox(wanted, digits, drift, k));
  const Obstacles everything{{&nearHud, &nearControls}, &nearFlying};
  const Obstacles overControls{{&nearHud}, &nearFlying};
  const Obstacles hudOnly{{&nearHud}, nullptr};
  for (const Obstacles* o : {&everything, &overControls, &hudOnly}) {
    if (const std::optional<Point> p = nearestClear(wanted, digits, drift, k, *o, screen)) return *p;
  }
  return wanted;
}
