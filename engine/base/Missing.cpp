/*
 * Records each missing name once per kind, in sets and counters indexed by the kind's number and
 * guarded by one mutex. A name's first report raises the count and logs a warning; repeats change
 * nothing until a reset forgets the names.
 */
#include "engine/base/Missing.h"

#include <array>
#include <mutex>
#include <set>

#include "engine/base/Log.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::array<int, 4> g_counts{};
std::array<std::set<std::string>, 4> g_seen;
const char* kindName(MissingKind k) {
  switch (k) {
    case MissingKind::Picture: return "picture";
    case MissingKind::Frame: return "frame";
    case MissingKind::Glyph: return "glyph";
    case MissingKind::Sound: return "sound";
  }
  return "content";
}
}  // namespace

void reportMissing(MissingKind kind, const std::string& name) {
  bool first;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto idx = static_cast<size_t>(kind);
    first = g_seen[idx].insert(name).second;
    if (first) ++g_counts[idx];
  }
  // Logged after the lock is released, so g_mutex is not held while the log takes its own.
  if (first) ENGINE_WARN("missing %s: %s", kindName(kind), name.c_str());
}

int missingCount(MissingKind kind) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_counts[static_cast<size_t>(kind)];
}

void resetMissingCounts() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_counts = {};
  for (auto& s : g_seen) s.clear();
}

}  // namespace engine
