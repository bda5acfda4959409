#pragma once
// Counts of distinct content names that were asked for but not found. Each is logged once; headless runs
// print the counts and flow tests require them to be zero.
#include <string>

namespace engine {

enum class MissingKind { Picture = 0, Frame = 1, Glyph = 2, Sound = 3 };

void reportMissing(MissingKind kind, const std::string& name);
int missingCount(MissingKind kind);
void resetMissingCounts();

}  // namespace engine
