#pragma once
// Scripted input for replays and headless runs: a text file, one event per line,
//   <frame> down|move|up <id> <x> <y>     a finger (frame pixels, y up)
//   <frame> back                          the back key
//   <frame> background | foreground       the window goes away / comes back
// Frames count from 0, the first frame the host runs; an event is delivered at the start of its
// frame. '#' starts a comment; blank lines are skipped. Lines need not be in frame order, but a
// finger must go down before it goes up.
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Application;
}

namespace host {

struct ScriptEvent {
  enum class Kind { Down, Move, Up, Back, Background, Foreground };
  unsigned long long frame = 0;
  Kind kind = Kind::Back;
  int id = 0;
  engine::Point point;
  bool operator==(const ScriptEvent&) const = default;
};

enum class NumberRead { Ok, NotANumber, OutOfRange };

// The whole of `s` as a number (also used for the command line): no sign where T has none, no
// trailing characters. OutOfRange for a number written right that T cannot hold.
template <class T>
NumberRead readNumber(std::string_view s, T& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  if (ptr != end || s.empty()) return NumberRead::NotANumber;
  if (ec == std::errc::result_out_of_range) return NumberRead::OutOfRange;
  return ec == std::errc() ? NumberRead::Ok : NumberRead::NotANumber;
}

template <class T>
bool parseNumber(std::string_view s, T& out) {
  return readNumber(s, out) == NumberRead::Ok;
}

// False with a message naming the line when the text is malformed.
bool parseScript(std::string_view text, std::vector<ScriptEvent>& events, std::string& error);
bool loadScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error);

// Hands each event to the director (or the application, for lifecycle events) when its frame
// comes.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events);
  // Plays the events due at `frame` (and any earlier ones not played yet).
  void feed(unsigned long long frame, engine::Application& app);
  size_t remaining() const { return events_.size() - next_; }

 private:
  std::vector<ScriptEvent> events_;  // sorted by frame, file order kept among equals
  size_t next_ = 0;
};

}  // namespace host
