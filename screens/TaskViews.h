#pragma once
// What the three task screens share: their dimmed full-screen layer claiming every touch, the
// placing of their pictures about the visible centre, the widened hit areas, and stepping from
// one screen of the chain to the next.
#include "engine/base/Geometry.h"

namespace engine {
class LayerColor;
class Node;
class Sprite;
}  // namespace engine

namespace taskviews {

constexpr int kSheets = 8;          // the task and result sheets
constexpr int kOverlayZ = 999;
constexpr float kButtonMargin = 20;  // design units a button's area grows by
constexpr float kCloseMargin = 50;
constexpr float kPressed = 0.9f;
constexpr const char* kClick = "Music/mp3/btn.mp3";

// Black at opacity 100 over the frame; a targeted handler at priority -10 that swallows.
bool initLayer(engine::LayerColor* layer);
// A sprite frame or a picture file at the visible centre + (x, y) x scale, drawn at
// scale / scaleBase.
engine::Sprite* addFrame(engine::Node* parent, const char* frame, float x, float y, int z);
engine::Sprite* addPicture(engine::Node* parent, const char* file, float x, float y, int z);
// The node's box widened by margin x scale: down-left by it, and by it in size.
engine::Rect hitArea(const engine::Node* node, float margin);
// The list's and the detail's frame: the panel, the holder with its two boxes.
void addTaskFrame(engine::Node* parent);
// Adds `next` to the running scene over the battle and removes `current`, which stays alive
// until the caller returns. A null `next` (it could not be built) logs and leaves
// `current` where it is.
void replaceWith(engine::Node* current, engine::Node* next);

}  // namespace taskviews
