/*
 * Turns design units into frame positions and sprite scales, and holds the click, hit box and
 * removal helpers that screens share. Each conversion reads the scale from Data when called, so a
 * sprite already placed does not follow a later change. Both ways of making a sprite here end in
 * one step that sets its position, scale and parent.
 */
#include "widgets/ScreenKit.h"

#include <cmath>

#include "data/Data.h"
#include "engine/core/Node.h"
#include "engine/gfx/Sprite.h"
#include "widgets/VisibleRect.h"

void playClick() { Data::sharedData()->toPlayMusic(kClickSound, false); }

engine::Rect grownBox(const engine::Rect& box, float a, float b, bool wholePixels) {
  Data* data = Data::sharedData();
  float x = a * data->scale;
  float y = b * data->scale;
  // Cut after scaling, toward zero: 15 units at scale 0.85 give 12.75, which becomes 12.
  if (wholePixels) {
    x = std::trunc(x);
    y = std::trunc(y);
  }
  return data->getRect(box, engine::Rect(-x, -y, x, y));
}

void closeSafely(engine::Node* node) {
  // The extra reference comes before the removal, which may drop the last other one; autorelease
  // leaves its release to the pool.
  node->retain();
  node->autorelease();
  node->removeFromParentAndCleanup(true);
}

namespace place {

namespace {
engine::Point anchor(From from) {
  switch (from) {
    case From::leftBottom: return VisibleRect::leftBottom();
    case From::rightBottom: return VisibleRect::rightBottom();
    case From::leftTop: return VisibleRect::leftTop();
    case From::rightTop: return VisibleRect::rightTop();
    case From::center: break;
  }
  return VisibleRect::center();
}

}  // namespace

engine::Point at(float x, float y, From from) { return anchor(from) + offset(x, y); }

engine::Point offset(float x, float y) { return engine::Point(x, y) * Data::sharedData()->scale; }

float spriteScale(float k) {
  const Data* data = Data::sharedData();
  return k * data->scale / data->scaleBase;
}

engine::Sprite* frame(engine::Node* parent, const std::string& name, engine::Point at, int z,
                      float k) {
  return add(parent, engine::Sprite::createWithSpriteFrameName(name), at, z, k);
}

engine::Sprite* picture(engine::Node* parent, const std::string& file, engine::Point at, int z,
                        float k) {
  return add(parent, engine::Sprite::create(file), at, z, k);
}

engine::Sprite* add(engine::Node* parent, engine::Sprite* sprite, engine::Point at, int z,
                    float k) {
  sprite->setPosition(at);
  sprite->setScale(spriteScale(k));
  if (parent != nullptr) parent->addChild(sprite, z);
  return sprite;
}

}  // namespace place
