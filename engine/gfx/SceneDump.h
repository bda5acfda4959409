#pragma once
// The running tree as data, for headless runs and tests; the last frame as a PNG.
#include <json/json.h>

#include <string>

#include "engine/core/Layer.h"  // callers dump scenes
#include "engine/core/Renderer.h"

namespace engine {

// Each node: "type", "tag", "name", "resource" (picture or frame name, when it shows one), "text"
// (what a label says, when it says anything), "box" {x, y, w, h} (world bounding box), "z",
// "visible", "opacity" and "children" in drawing order. Null for a null root.
Json::Value dumpSceneTree(Node* root);

// False (logged) when the renderer keeps no pixels or the file cannot be written.
bool writeScreenshot(Renderer& renderer, const std::string& pngPath);

}  // namespace engine
