#pragma once
// The desktop host: an SDL2 window, the mouse as finger 0, touch-screen fingers, the keyboard and
// game controllers as the engine's keys and pad buttons, focus and minimising as background and
// foreground, paced by the real clock. The window keys stay with the host: F11 and Alt+Enter
// toggle fullscreen (remembered with the window size in the user's config folder), F12 writes a
// screenshot into the pictures folder. Closing the window, Alt+F4, SIGTERM and SIGINT tell the
// game the run is ending before anything is torn down.
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "host/Options.h"

namespace host {

// Runs until the window closes, the game ends, or options.frames frames have run. Without a
// display it says so (and how to run headless) and returns kExitFailure; so does a second copy
// on a save folder another copy is using. A null clock means the
// real clock paced at the director's animation interval (tests pass a manual one).
int runDesktop(const Options& options, engine::ApplicationDelegate& delegate,
               std::unique_ptr<engine::Clock> clock = nullptr);

// Maps a point in an area of `areaSize` pixels (y down) to frame pixels (y up), through the
// letterbox that fits the frame into the area keeping its shape.
engine::Point areaToFrame(engine::Point p, engine::Size areaSize, engine::Size frameSize);

// The window size for a frame on a display whose usable area is `usable`: the frame size, shrunk
// (keeping its shape) when it does not fit.
engine::Size fitWindow(engine::Size frameSize, engine::Size usable);

}  // namespace host
