#pragma once
// What the hero screen, the upgrade screen and the skill tree share: digit numbers and the
// upgrade button's flow with its effect.
#include <functional>

#include "engine/base/Geometry.h"
#include "widgets/ScreenKit.h"

class MKNumber;
namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace progression {

constexpr const char* kClose = "Util/tuichu1.png";
constexpr const char* kClosePressed = "Util/tuichu2.png";
constexpr const char* kDigitsGold = "Util/number_huang.png";

// A number at the visible centre + (x, y) x scale, drawn at k x scale.
MKNumber* addNumber(engine::Node* parent, int value, const char* digits, float x, float y,
                    float k);
// The still flash and the holder of the upgrade animation at the centre + (x, y), hidden.
void addUpgradeEffect(engine::Node* parent, float x, float y, float k, engine::Sprite** flash,
                      engine::Sprite** anim);
// Plays the upgrade effect: the flash and 12 frames over 1.2 s, then `done`; the level picture
// swells and calls `atLevel` 0.3 s in.
void playUpgradeEffect(engine::Sprite* flash, engine::Sprite* anim, engine::Sprite* levelImage,
                       std::function<void()> atLevel, std::function<void()> done);

// The upgrade screen's and the skill tree's upgrade button, for `item`: at the top level the
// message over `screen`; otherwise the effect, one at a time: `pending` takes the item now,
// so the payment 0.3 s in (`atLevel`) is for what was shown at the tap.
void startUpgrade(engine::Node* screen, int item, int& pending, engine::Sprite* flash,
                  engine::Sprite* anim, engine::Sprite* levelImage, std::function<void()> atLevel,
                  std::function<void()> done);
// The payment of the pending upgrade, checked again now (its rules save), which forgets it.
void payUpgrade(int& pending, int goodsType);
// The effect's end: the flash and the frames hidden again.
void hideUpgradeEffect(engine::Sprite* flash, engine::Sprite* anim);

}  // namespace progression
