/*
 * Builds a frame from four sprites of one quarter picture, all placed at the same centre and
 * differing only in anchor, flip and rotation.
 */
#include "widgets/FramePanel.h"

#include "engine/gfx/Sprite.h"

void addFramePanel(engine::Node* parent, engine::Point centre, float scale, int z,
                   const char* quarter) {
  if (parent == nullptr) return;
  struct Quarter {
    engine::Point anchor;
    bool flipX, flipY;
    float rotation;
  };
  // The anchor is the corner that touches the centre. With {1, 0}, the lower right corner, a half
  // turn swings the picture from upper left to lower right.
  static constexpr Quarter kQuarters[] = {{{1, 0}, false, false, 0},
                                          {{0, 0}, true, false, 0},
                                          {{1, 0}, false, false, 180},
                                          {{1, 1}, false, true, 0}};
  for (const Quarter& q : kQuarters) {
    engine::Sprite* part = engine::Sprite::create(quarter);
    part->setAnchorPoint(q.anchor);
    part->setFlipX(q.flipX);
    part->setFlipY(q.flipY);
    part->setRotation(q.rotation);
    part->setPosition(centre);
    part->setScale(scale);
    parent->addChild(part, z);
  }
}
