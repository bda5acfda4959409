/*
 * Forwards the panels' drawing calls to the shared placement helpers, turning design offsets into
 * points on the way, and tests points against node boxes.
 */
#include "shop/PanelKit.h"

#include "widgets/FramePanel.h"
#include "widgets/ScreenKit.h"

namespace panel {

engine::Point at(float x, float y) { return place::at(x, y); }

engine::Point offset(float x, float y) { return place::offset(x, y); }

float spriteScale(float k) { return place::spriteScale(k); }

engine::Sprite* frame(engine::Node* parent, const std::string& name, float x, float y, int z,
                      float k) {
  return place::frame(parent, name, place::at(x, y), z, k);
}

engine::Sprite* file(engine::Node* parent, const std::string& name, float x, float y, int z,
                     float k) {
  return place::picture(parent, name, place::at(x, y), z, k);
}

void backdrop(engine::Node* parent, float x, float y, int z, float k) {
  // addFramePanel takes the finished drawing scale, so k is converted here, whereas place::frame
  // and place::picture are handed k as it is.
  addFramePanel(parent, place::at(x, y), place::spriteScale(k), z);
}

bool hitGrown(const engine::Node* node, engine::Point p, float gx, float gy) {
  // The null test must come first, as the visibility test reads the node.
  if (node == nullptr || !node->isVisible()) return false;
  return grownBox(node->boundingBox(), gx, gy).containsPoint(p);
}

bool hit(const engine::Node* node, engine::Point p) {
  return node != nullptr && node->isVisible() && node->boundingBox().containsPoint(p);
}

void closeLayer(engine::Node* layer) { closeSafely(layer); }

}  // namespace panel
