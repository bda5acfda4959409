#pragma once
// The game's version, as the build's project version gives it ("1.0.0").
extern const char* const kGameVersion;
