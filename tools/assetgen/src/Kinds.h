#pragma once
// Picture kinds of the manifest: each entry names a kind, and the kind's drawing function turns the
// entry (size, colours, caption and the kind's own parameters) into a picture.
#include <json/json.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/src/Canvas.h"

namespace assetgen {

// One picture of the manifest after its name pattern is expanded.
struct Entry {
  std::string name;                 // frame name, or the file's path in the tree
  std::vector<std::string> sheets;  // sheets holding the frame ("ui_plist/menu"); empty for a file
  std::string kind;
  int w = 0, h = 0;
  std::vector<Rgba> colors;
  std::string caption;
  int n = 0;           // the value the name pattern gave (range entries), else 0
  int index = 0;       // position within the entry's expansion (1 for the pressed look of a pair)
  Json::Value params;  // the raw manifest object, for kind-specific keys
  const Context* ctx = nullptr;

  Rgba color(size_t i, Rgba fallback) const { return i < colors.size() ? colors[i] : fallback; }
  std::string str(const char* key, const std::string& fallback = "") const;
  float num(const char* key, float fallback) const;
  bool flag(const char* key) const { return params.get(key, false).asBool(); }
  // A two-name entry is a normal and pressed pair.
  bool pressed() const { return flag("pressed") || (params["names"].size() == 2 && index == 1); }
};

using KindFn = std::function<Image(const Entry&)>;
// Kinds of UI pictures (Kinds.cpp) and of scenery, figures and portraits (Scenery.cpp).
void registerUiKinds(std::map<std::string, KindFn>& kinds);
void registerSceneryKinds(std::map<std::string, KindFn>& kinds);
// Pictures of the fighters' own looks (Fighters.cpp): "fighterPortrait".
void registerFighterKinds(std::map<std::string, KindFn>& kinds);

// The house style, shared by both files.
namespace style {
inline const Rgba kGold = {236, 196, 96, 255};
inline const Rgba kGoldDark = {120, 78, 26, 255};
inline const Rgba kInk = {22, 14, 30, 255};
inline const Rgba kPanel = {38, 42, 78, 255};
inline const Rgba kPanelDark = {16, 18, 40, 255};
inline const Rgba kCream = {255, 246, 220, 255};
// Text styles: plain white with a dark outline, and the gold title look.
TextStyle text(int size, Rgba color = {255, 250, 240, 255});
TextStyle title(int size);
}  // namespace style

// Symbols drawn into a box of `size` pixels centred on (cx, cy): "close", "pause", "music",
// "sword", "coin", "heart", ... (Kinds.cpp lists them). Unknown names draw a star.
void drawSymbol(Image& img, const std::string& name, float cx, float cy, float size, Rgba color);
// "#rrggbb" or "#rrggbbaa"; false when the text is neither.
bool parseColor(const std::string& s, Rgba& out);
// The tier colours of items, tiers 1..6: iron, bronze, jade, azure, violet, crimson.
Rgba tierColor(int tier);
// A portrait's head and shoulders (the entry's look keys: hair, armour, cloth, skin, eyes,
// features) inside the circle of radius r round (cx, cy), for badges (Scenery.cpp).
void drawPortraitBadge(Image& img, const Entry& e, float cx, float cy, float r);
// Drops a soft dark shadow under the picture's shape and returns it with a small margin kept.
void shadeUnder(Image& img, int blurPx, int dy);

}  // namespace assetgen
