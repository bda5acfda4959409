#pragma once
// What the window system itself says about the game's window. SDL answers with the size it asked
// for, granted or not: asked for fullscreen, it takes the desktop's size as the window's at once,
// and where no window manager grants that (a bare X server) the window keeps its size, so a
// picture laid out for SDL's answer is cut off. The desktop host asks here before it believes it.
#include <SDL.h>

#include <optional>

#include "engine/base/Geometry.h"

namespace host {

// The window's size as the window system has it; none where only SDL knows (any system but X11).
std::optional<engine::Size> windowSystemSize(SDL_Window* window);

// Whether a window manager runs that may still change the window's size in its own time (on X11,
// one that announces itself on the root window); true wherever that cannot be told.
bool windowManagerRuns(SDL_Window* window);

}  // namespace host
