/*
 * Works out how the world map may be moved and zoomed and how a level number turns into a place,
 * an icon or a picture. The functions keep no state: callers pass in offsets, sizes and progress
 * and get the answer back. To bring a level into view, mapOffsetKeeping first tries the present
 * offset, and mapOffsetShowing searches for another if hiddenArea finds part of the level out of
 * sight. Levels count from 0, while maxLevel is how many are open, so the newest open one is
 * maxLevel - 1.
 */
#include "screens/MapRules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/base/Math.h"

namespace maprules {

namespace {
constexpr engine::Point kLevelPositions[kLevelCount] = {
    {560, 482},   {538, 718},   {534, 919},   {510, 1110},  {294, 1176},  {375, 1341},
    {603, 1446},  {837, 1389},  {1044, 1392}, {1125, 1518}, {1176, 1725}, {1317, 1845},
    {1488, 1770}, {1734, 1710}, {1917, 1662}, {1923, 1482}, {1743, 1350}, {1563, 1410},
    {1350, 1260}, {1248, 1074}, {1071, 961},  {951, 776},   {1032, 600},  {1233, 600},
    {1473, 541},  {1662, 700},  {1860, 800},  {2055, 652},  {2112, 463},  {2241, 349},
    {2472, 480},  {2577, 733},  {2475, 982},  {2265, 1020}, {2211, 1188}, {2345, 1350},
};
// How much one wheel notch zooms.
constexpr float kWheelStep = 1.1f;
// Boxes that share an edge, or overlap by less than this (rounding), do not hide each other.
constexpr float kTouching = 0.01f;

// Boxes that lie apart give a negative width or height, so both sides are tested before
// multiplying; two negatives would otherwise pass as a real area.
float overlapArea(const engine::Rect& a, const engine::Rect& b) {
  const float w = std::fmin(a.getMaxX(), b.getMaxX()) - std::fmax(a.getMinX(), b.getMinX());
  const float h = std::fmin(a.getMaxY(), b.getMaxY()) - std::fmax(a.getMinY(), b.getMinY());
  return w > kTouching && h > kTouching ? w * h : 0;
}

// The offsets the map may take along one axis: lo..0, or only 0 when the map is the smaller.
struct Span {
  float lo, hi;
  bool holds(float v) const { return v >= lo && v <= hi; }
};
// The fmin keeps lo from rising above hi. A screen of 800 over a map of 2000 gives -1200..0; over
// a map of 600 it gives 0..0.
Span offsetSpan(float visible, float map) { return {std::fmin(visible - map, 0.0f), 0.0f}; }
float clampTo(const Span& s, float v) { return v < s.lo ? s.lo : (v > s.hi ? s.hi : v); }
}  // namespace

// The lower limit goes first so that the upper one wins when the map is smaller than the screen:
// with 800 over 600, minX is 200, and the offset raised to 200 is pulled back to 0.
engine::Point clampMapOffset(engine::Point offset, engine::Size visible, float scale, float mapScale) {
  const float minX = visible.width - kMapWidth * scale * mapScale;
  const float minY = visible.height - kMapHeight * scale * mapScale;
  if (offset.x <= minX) offset.x = minX;
  if (offset.y <= minY) offset.y = minY;
  if (offset.x > 0) offset.x = 0;
  if (offset.y > 0) offset.y = 0;
  return offset;
}

engine::Rect enclosing(const engine::Rect& a, const engine::Rect& b) {
  const float x0 = std::fmin(a.getMinX(), b.getMinX());
  const float y0 = std::fmin(a.getMinY(), b.getMinY());
  return {x0, y0, std::fmax(a.getMaxX(), b.getMaxX()) - x0, std::fmax(a.getMaxY(), b.getMaxY()) - y0};
}

// Adds the part of the level off the screen to the parts under covered areas. Where covered areas
// overlap, the shared part counts twice, so the sum serves to rank places, and 0 means clear.
float hiddenArea(engine::Point offset, const engine::Rect& level, engine::Size visible,
                 const std::vector<engine::Rect>& covered) {
  const engine::Rect box(level.origin + offset, level.size);
  float hidden = box.size.width * box.size.height - overlapArea(box, engine::Rect({0, 0}, visible));
  // Rounding may leave a sliver here; making it exactly 0 lets callers compare with == 0.
  if (hidden <= kTouching) hidden = 0;
  for (const engine::Rect& c : covered) hidden += overlapArea(box, c);
  return hidden;
}

engine::Point mapOffsetKeeping(engine::Point from, const engine::Rect& level, engine::Size map,
                               engine::Size visible, const std::vector<engine::Rect>& covered) {
  const engine::Point start(clampTo(offsetSpan(visible.width, map.width), from.x),
                            clampTo(offsetSpan(visible.height, map.height), from.y));
  if (hiddenArea(start, level, visible, covered) == 0) return start;
  return mapOffsetShowing(level, map, visible, covered);
}

engine::Point mapOffsetShowing(const engine::Rect& level, engine::Size map, engine::Size visible,
                               const std::vector<engine::Rect>& covered) {
  const Span sx = offsetSpan(visible.width, map.width);
  const Span sy = offsetSpan(visible.height, map.height);
  const engine::Point middle(clampTo(sx, visible.width / 2 - level.getMidX()),
                             clampTo(sy, visible.height / 2 - level.getMidY()));
  // The nearest clear place lies on an edge of a covered area, of the screen or of the map's
  // span, or straight across from the middle: those offsets, taken two by two, are enough.
  std::vector<float> xs{middle.x, sx.lo, sx.hi, -level.getMinX(), visible.width - level.getMaxX()};
  std::vector<float> ys{middle.y, sy.lo, sy.hi, -level.getMinY(), visible.height - level.getMaxY()};
  // Each covered area offers the offsets that set the level flush against its sides. With an area
  // at x 0..100 and a level at 300..340, -340 puts the level just left of it and -200 just right.
  for (const engine::Rect& c : covered) {
    xs.push_back(c.getMinX() - level.getMaxX());
    xs.push_back(c.getMaxX() - level.getMinX());
    ys.push_back(c.getMinY() - level.getMaxY());
    ys.push_back(c.getMaxY() - level.getMinY());
  }
  engine::Point best = middle;
  float bestHidden = std::numeric_limits<float>::infinity();
  float bestDistance = std::numeric_limits<float>::infinity();
  for (float x : xs) {
    if (!sx.holds(x)) continue;
    for (float y : ys) {
      if (!sy.holds(y)) continue;
      const engine::Point at(x, y);
      const float hidden = hiddenArea(at, level, visible, covered);
      const float distance = at.distance(middle);
      // The least hidden place wins, and distance from the middle settles ties, so a level that
      // fits nowhere still gets the best partial view.
      if (hidden < bestHidden || (hidden == bestHidden && distance < bestDistance)) {
        best = at;
        bestHidden = hidden;
        bestDistance = distance;
      }
    }
  }
  return best;
}

float clampMapScale(float mapScale) {
  if (!(mapScale >= kMinMapScale)) return kMinMapScale;  // NaN too
  if (mapScale > kMaxMapScale) return kMaxMapScale;
  return mapScale;
}

// Scales from the values at the start of the pinch, so rounding does not build up: 1.0 with
// fingers going from 200 to 300 apart asks for 1.5 before clamping. A zero start distance would
// divide by zero.
float pinchMapScale(float startScale, float startDistance, float distance) {
  if (startDistance <= 0) return clampMapScale(startScale);
  return clampMapScale(startScale * distance / startDistance);
}

// Notches multiply, so two give 1.21 times and one back undoes one forward, unless a limit was
// reached between.
float wheelMapScale(float mapScale, float steps) {
  return clampMapScale(mapScale * engine::math::pow(kWheelStep, steps));
}

bool isBossLevel(int level) { return (level + 1) % 3 == 0; }

bool isLevelUnlocked(int level, int maxLevel) { return level >= 0 && level < maxLevel; }

int newestLevel(int maxLevel) {
  if (maxLevel < 1) return 0;
  return (maxLevel > kLevelCount ? kLevelCount : maxLevel) - 1;
}

// Gives -1 when no level is open, when maxLevel is past the table, or when the newest level is a
// boss: maxLevel 5 gives 4, maxLevel 6 gives -1.
int markerLevel(int maxLevel) {
  if (maxLevel < 1 || maxLevel > kLevelCount) return -1;
  const int level = maxLevel - 1;
  return isBossLevel(level) ? -1 : level;
}

std::string levelIconFrame(int level, int maxLevel) {
  if (!isBossLevel(level)) return "map_level.png";
  char name[32];
  // Boss level 8 uses number 8 / 3 = 2, with the "s" frame while it is locked.
  std::snprintf(name, sizeof name, isLevelUnlocked(level, maxLevel) ? "map_icon%d.png" : "map_icon%ds.png",
                level / 3);
  return name;
}

bool isLevelIconVisible(int level, int maxLevel) {
  return isBossLevel(level) || isLevelUnlocked(level, maxLevel);
}

engine::Point levelPosition(int level) {
  if (level < 0 || level >= kLevelCount) return {};
  return kLevelPositions[level];
}

int chapterPicture(int level) {
  if (level < 0) level = 0;
  const int i = level > 5 ? level / 6 : level;
  // Past the story's last level the last picture stays.
  return (i > 5 ? 5 : i) + 1;
}

// The remainder is taken before abs, which keeps the most negative int from overflowing; -9 gives
// -2, then picture 3, and the result stays within 1..7.
int tipPicture(int random) { return 1 + std::abs(random % 7); }

}  // namespace maprules
