#pragma once
// The three drawing backends. The game never knows which one runs.
#include <cstdint>
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/core/Renderer.h"

struct SDL_Window;

namespace engine {

// Draws into the window with SDL's renderer. The frame is drawn at `frame` size (the window's size
// when empty) into an offscreen target and scaled into the window with bars, so a resized window
// keeps its picture and SDL maps the mouse into frame pixels. Null (logged) when SDL cannot draw.
std::unique_ptr<Renderer> createWindowRenderer(SDL_Window* window, bool vsync, Size frame = {});
// An offscreen frame in memory (SDL's software renderer): needs no display and no SDL_Init, and
// readPixels gives the frame. Null (logged) for an unusable size.
std::unique_ptr<Renderer> createSoftwareRenderer(int width, int height);
// Draws nothing and keeps no pixels: for timing the logic alone. Texture handles are counters.
std::unique_ptr<Renderer> createNullRenderer(int width = 0, int height = 0);

// Backends register while they live, each under a fresh serial, so a texture that outlives the
// renderer it was uploaded to (or meets a new one at the same address) never calls into it.
void registerRenderer(const Renderer* renderer);
void unregisterRenderer(const Renderer* renderer);
// The serial of a live registered renderer; 0 for one that is gone or was never registered.
uint64_t rendererSerial(const Renderer* renderer);

}  // namespace engine
