#pragma once
// The ids that input travels under, each range named once so none is taken for another. Hosts
// number touches from 0 (the mouse) upwards, one per finger down, far below every id here.

// The touches the focus makes (widgets/Focus.h): its tap on the focused button, and
// kFocusFinger + 1 for a tap at a point.
constexpr int kFocusFinger = 1000;

// Where a key or a pad button came from (app/Controls.h), so its release finds what its press
// did: a key is its engine::Key value, a pad button kPadSources + its engine::PadButton value.
constexpr int kPadSources = 1000;
// A source that no key or button has: the pause pressed for a pad pulled out or the window gone.
constexpr int kUnpluggedSource = 9999;

// The battle keeps what keys and pads hold beside its fingers (GameEngine::touchTargets), at
// kKeyFinger + the source: above every touch id, so the two never meet.
constexpr int kKeyFinger = 1 << 20;
static_assert(kFocusFinger + 1 < kKeyFinger, "a touch id would read as a key");
