#pragma once
// The rules of the world hub and the world map, free of any screen: where the map may sit, how
// far it zooms, which level icons are open, and what the level panel shows.
#include <string>
#include <vector>

#include "data/Counters.h"
#include "engine/base/Geometry.h"

namespace maprules {

constexpr int kLevelCount = kStoryLevels;
constexpr float kMinMapScale = 0.45f;
constexpr float kMaxMapScale = 2.0f;
// The map's size in design units.
constexpr float kMapWidth = 3000;
constexpr float kMapHeight = 2000;

// Keeps the map's offset from the visible rectangle's lower-left corner so that the map covers
// the screen: never positive, never so negative that its far edge leaves the screen. A map smaller
// than the screen sits at 0. `scale` is the layout scale, `mapScale` the map's zoom.
engine::Point clampMapOffset(engine::Point offset, engine::Size visible, float scale, float mapScale);

// Where the map stands for a level to show, as the hub opens: the level as near the middle of
// the screen as the map's edges allow, clear of every covered area; where the edges leave no
// clear place, the place that hides the least of it. `level` is the level's box in screen units
// from the map's lower-left corner, `covered` (the hub's banner, counters and buttons) are boxes
// from the visible rectangle's, `map` is the map's size on screen. The offset comes back as
// clampMapOffset keeps it.
engine::Point mapOffsetShowing(const engine::Rect& level, engine::Size map, engine::Size visible,
                               const std::vector<engine::Rect>& covered);
// The same for a map the player has moved: it stays at `from` when the level is clear there.
engine::Point mapOffsetKeeping(engine::Point from, const engine::Rect& level, engine::Size map,
                               engine::Size visible, const std::vector<engine::Rect>& covered);
// The smallest box holding both.
engine::Rect enclosing(const engine::Rect& a, const engine::Rect& b);
// How much of the level's box, so placed, lies off the screen or under the covered areas (each
// area counted on its own; 0 when the box is clear), in square screen units.
float hiddenArea(engine::Point offset, const engine::Rect& level, engine::Size visible,
                 const std::vector<engine::Rect>& covered);

// A zoom held within 0.45..2.0.
float clampMapScale(float mapScale);
// The zoom a pinch gives: the start zoom times the ratio of the finger distances, clamped.
// A pinch that began with both fingers on one point keeps the start zoom.
float pinchMapScale(float startScale, float startDistance, float distance);
// The zoom after `steps` notches of a mouse wheel (positive zooms in), clamped as a pinch is.
float wheelMapScale(float mapScale, float steps);

// Every third level (3, 6, ..., 36 counted from 1) is a boss level.
bool isBossLevel(int level);
// A level (0-based) is open once the player reached it.
bool isLevelUnlocked(int level, int maxLevel);
// The newest open level (0-based): the furthest reached, the story's last once every one is won.
int newestLevel(int maxLevel);
// The level the marker stands over, or -1: the newest open level, unless that is a boss level
// or not one of the story's levels.
int markerLevel(int maxLevel);
// The frame of a level's icon: "map_level.png" for an ordinary level, the boss's own picture
// ("map_icon%d.png", its locked look "map_icon%ds.png") for a boss level.
std::string levelIconFrame(int level, int maxLevel);
// Ordinary locked levels are not shown at all; boss icons always are.
bool isLevelIconVisible(int level, int maxLevel);
// Where a level lies on the map, in design units from its lower-left corner.
engine::Point levelPosition(int level);

// The panel's chapter picture, 1..6: levels 1 to 6 have their own, then each group of six
// levels shares one.
int chapterPicture(int level);
// The panel's tip picture, 1..7, from a random number of either sign.
int tipPicture(int random);

}  // namespace maprules
