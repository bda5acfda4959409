#include "screens/MapRules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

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
}  // namespace

engine::Point clampMapOffset(engine::Point offset, engine::Size visible, float scale, float mapScale) {
  const float minX = visible.width - kMapWidth * scale * mapScale;
  const float minY = visible.height - kMapHeight * scale * mapScale;
  if (offset.x <= minX) offset.x = minX;
  if (offset.y <= minY) offset.y = minY;
  if (offset.x > 0) offset.x = 0;
  if (offset.y > 0) offset.y = 0;
  return offset;
}

float clampMapScale(float mapScale) {
  if (!(mapScale >= kMinMapScale)) return kMinMapScale;  // NaN too
  if (mapScale > kMaxMapScale) return kMaxMapScale;
  return mapScale;
}

float pinchMapScale(float startScale, float startDistance, float distance) {
  if (startDistance <= 0) return clampMapScale(startScale);
  return clampMapScale(startScale * distance / startDistance);
}

float wheelMapScale(float mapScale, float steps) {
  return clampMapScale(mapScale * engine::math::pow(kWheelStep, steps));
}

bool isBossLevel(int level) { return (level + 1) % 3 == 0; }

bool isLevelUnlocked(int level, int maxLevel) { return level >= 0 && level < maxLevel; }

int markerLevel(int maxLevel) {
  if (maxLevel < 1 || maxLevel > kLevelCount) return -1;
  const int level = maxLevel - 1;
  return isBossLevel(level) ? -1 : level;
}

std::string levelIconFrame(int level, int maxLevel) {
  if (!isBossLevel(level)) return "map_level.png";
  char name[32];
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

int tipPicture(int random) { return 1 + std::abs(random % 7); }

}  // namespace maprules
