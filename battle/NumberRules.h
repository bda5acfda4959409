#pragma once
// The flying damage numbers as plain rules: the path a number takes, the boxes it covers, and
// where a new one starts so that it neither hides one still in flight nor crosses the HUD.
#include <vector>

#include "engine/base/Geometry.h"

// A number's flight (design units and factors of the layout scale): it grows while it rises and
// drifts away from the fighter's facing, then shrinks while it drops back a little.
struct NumberFlight {
  float startScale = 0.45f;
  float peakScale = 1.5f;
  float endScale = 0.3f;
  engine::Point rise{40, 70};    // x in the drift's direction
  engine::Point drop{25, -55};
  float halfTime = 0.3f;         // the rise's time, and the drop's
  float gap = 4;                 // kept between a number and what it is moved clear of
};
inline constexpr NumberFlight kNumberFlight{};

// The box a number covers at its largest (the top of its rise), started at `start` (its centre):
// `digits` is its size at scale 1, `drift` +1 when it drifts right and -1 left, `k` the layout
// scale. Boxes are in the units of `start`.
engine::Rect numberPeakBox(engine::Point start, engine::Size digits, float drift, float k);
// The box it covers over its whole flight.
engine::Rect numberFlightBox(engine::Point start, engine::Size digits, float drift, float k);

// Where a new number starts. At `wanted` when its flight crosses none of the `hud` and `controls`
// boxes and its peak none of the `flying` boxes (the peak boxes of the numbers still in the air);
// else moved straight up or straight down, whichever is the shorter way to a clear place on
// `screen`: the numbers of blows landing together stack, and one that would cross the HUD passes
// above or below it. Where no place is clear of everything, the controls give way first, then
// the other numbers; the HUD never does. `wanted` when even the HUD leaves no room.
engine::Point numberStart(engine::Point wanted, engine::Size digits, float drift, float k,
                          const std::vector<engine::Rect>& flying,
                          const std::vector<engine::Rect>& hud,
                          const std::vector<engine::Rect>& controls, const engine::Rect& screen);
