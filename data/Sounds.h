#pragma once
// The sounds more than one layer plays, each named once.

// The sound of a pressed button.
constexpr const char* kClickSound = "Music/mp3/btn.mp3";
