#pragma once
// The hub as its guide overlay sees it. The guide belongs to the story and the hub to the
// screens; this is all each knows of the other, and the app builds the guide for the hub.
namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The hub's pieces a guide step points at or lifts above its dimming.
enum class HubPart {
  none,
  shopBtn,
  shopTxt,
  heroBtn,
  heroTxt,
  goodsBtn,
  goodsTxt,
  skillBtn,
  skillTxt,
  wushenBtn,
  wushenVfx,
  wushenTxt,
  backBtn,
};

class TeachHub {
 public:
  virtual ~TeachHub() = default;
  // The hub's layer: it holds the parts and is the guide's parent.
  virtual engine::Node* hubLayer() = 0;
  // One of the hub's parts; null for none or for one not built.
  virtual engine::Sprite* hubPart(HubPart part) const = 0;
};
