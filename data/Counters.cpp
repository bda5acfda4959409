#include "data/Counters.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

int addCapped(int value, int gain, int cap) {
  if (gain <= 0 || value >= cap) return value;
  return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(value) + gain, cap));
}

float addCapped(float value, float gain, float cap) {
  // Written so that a NaN gain or value falls through as no gain.
  if (!(gain > 0) || !(value < cap)) return value;
  return std::min(value + gain, cap);
}

int truncToInt(double v) {
  if (std::isnan(v)) return 0;
  // Both ends are exact in a double, and everything between them truncates into an int.
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}
