#pragma once
// Small helpers the shop, tower and daily panels share: design offsets from the screen's centre,
// sprites placed at them, the four-quarter backdrop and button hit tests.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/gfx/Sprite.h"

namespace panel {

// The screen point at a design offset from the centre of the visible rectangle.
engine::Point at(float x, float y);
// A design offset scaled to the screen, for nodes inside a node placed at the centre.
engine::Point offset(float x, float y);
// scale / scaleBase times k: how a sprite of this panel is drawn.
float spriteScale(float k = 1);

// A sprite from a named frame or from a picture file, at a design offset, drawn at k.
engine::Sprite* frame(engine::Node* parent, const std::string& name, float x, float y, int z = 0,
                      float k = 1);
engine::Sprite* file(engine::Node* parent, const std::string& name, float x, float y, int z = 0,
                     float k = 1);

// The four copies of "bg/ditu00.png" meeting at a design offset, each drawn at k.
void backdrop(engine::Node* parent, float x, float y, int z = 0, float k = 1);

// Whether p (in the node's parent's space) lies in the node's box widened by Data::getRect
// with (-gx, -gy, gx, gy) x scale: gx design units to the left, gy downward. Hidden nodes are
// never hit.
bool hitGrown(const engine::Node* node, engine::Point p, float gx, float gy);
// Whether p lies in the node's plain box; a hidden or missing node is never hit.
bool hit(const engine::Node* node, engine::Point p);

// A layer that removes itself from its own handler: keeps it alive until the frame ends.
void closeLayer(engine::Node* layer);

}  // namespace panel
