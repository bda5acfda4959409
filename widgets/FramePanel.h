#pragma once
// The game's large frame, drawn from one quarter picture ("bg/ditu00.png") four times about a
// centre: upper left as drawn, upper right mirrored, lower right turned half round, lower left
// mirrored upside down. The result screen, the pause menu and the task screens share it.
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

// `quarter` names another quarter picture drawn the same way (the hero screen's inner box).
void addFramePanel(engine::Node* parent, engine::Point centre, float scale, int z,
                   const char* quarter = "bg/ditu00.png");
