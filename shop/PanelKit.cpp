/*
 * Converts design units into screen units and builds sprites and hit tests on that. Positions use
 * Data's scale, while sprite sizes also divide by scaleBase; place applies both for frame and
 * file.
 */
#include "shop/PanelKit.h"

#include "data/Data.h"
#include "widgets/FramePanel.h"
#include "widgets/VisibleRect.h"

namespace panel {

engine::Point at(float x, float y) { return VisibleRect::center() + offset(x, y); }

engine::Point offset(float x, float y) {
  const float k = Data::sharedData()->scale;
  return {x * k, y * k};
}

float spriteScale(float k) {
  const Data* data = Data::sharedData();
  return k * data->scale / data->scaleBase;
}

namespace {
// The position is counted from the screen's centre, so the parent's origin should be the screen's;
// children of a centred node need offset instead. With a null parent the sprite is returned
// unattached and the caller must add it.
engine::Sprite* place(engine::Node* parent, engine::Sprite* sprite, float x, float y, int z,
                      float k) {
  sprite->setPosition(at(x, y));
  sprite->setScale(spriteScale(k));
  if (parent != nullptr) parent->addChild(sprite, z);
  return sprite;
}
}  // namespace

engine::Sprite* frame(engine::Node* parent, const std::string& name, float x, float y, int z,
                      float k) {
  return place(parent, engine::Sprite::createWithSpriteFrameName(name), x, y, z, k);
}

engine::Sprite* file(engine::Node* parent, const std::string& name, float x, float y, int z,
                     float k) {
  return place(parent, engine::Sprite::create(name), x, y, z, k);
}

void backdrop(engine::Node* parent, float x, float y, int z, float k) {
  addFramePanel(parent, at(x, y), spriteScale(k), z);
}

bool hitGrown(const engine::Node* node, engine::Point p, float gx, float gy) {
  if (node == nullptr || !node->isVisible()) return false;
  Data* data = Data::sharedData();
  // The margins are design units: 20 at scale 0.5 widens the box by 10 on that side.
  const float x = gx * data->scale, y = gy * data->scale;
  return data->getRect(node->boundingBox(), engine::Rect(-x, -y, x, y)).containsPoint(p);
}

bool hit(const engine::Node* node, engine::Point p) {
  return node != nullptr && node->isVisible() && node->boundingBox().containsPoint(p);
}

void closeLayer(engine::Node* layer) {
  // The extra reference must exist before the removal, which could otherwise destroy the layer
  // inside its own handler.
  layer->retain();
  layer->autorelease();
  layer->removeFromParentAndCleanup(true);
}

}  // namespace panel
