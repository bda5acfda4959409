/*
 * Turns a node tree into JSON by recursion, one object per node with its children nested inside,
 * and separately saves the renderer's current pixels as a PNG.
 */
#include "engine/gfx/SceneDump.h"

#include <cstdint>
#include <vector>

#include "engine/base/Log.h"
#include "engine/gfx/Texture2D.h"

namespace engine {

Json::Value dumpSceneTree(Node* root) {
  if (root == nullptr) return Json::Value();
  Json::Value out(Json::objectValue);
  out["type"] = root->typeName();
  out["tag"] = root->getTag();
  // Empty names, resources and texts leave their key out altogether, so a reader must allow for
  // its absence.
  if (!root->getName().empty()) out["name"] = root->getName();
  std::string resource = root->resourceName();
  if (!resource.empty()) out["resource"] = resource;
  std::string text = root->shownText();
  if (!text.empty()) out["text"] = text;
  Rect box = root->worldBoundingBox();
  // A reference into out: filling b fills the stored "box" object.
  Json::Value& b = out["box"];
  b["x"] = box.origin.x;
  b["y"] = box.origin.y;
  b["w"] = box.size.width;
  b["h"] = box.size.height;
  out["z"] = root->getZOrder();
  out["visible"] = root->isVisible();
  out["opacity"] = root->getOpacity();
  Json::Value& children = out["children"] = Json::Value(Json::arrayValue);
  for (Node* child : root->getChildren()) children.append(dumpSceneTree(child));
  return out;
}

bool writeScreenshot(Renderer& renderer, const std::string& pngPath) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // The null renderer always ends up here, as does a window renderer without an offscreen frame.
  if (!renderer.readPixels(rgba, w, h)) {
    ENGINE_ERROR("screenshot %s: the %s renderer keeps no pixels", pngPath.c_str(),
                 renderer.name());
    return false;
  }
  return writePng(pngPath, w, h, rgba);
}

}  // namespace engine
