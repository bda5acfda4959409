#pragma once
// Scripted input for replays and headless runs: a text file, one line each, '#' starts a comment,
// blank lines are skipped. Frames count from 0, the first frame the host runs; an event is
// delivered at the start of its frame, in file order among the events of one frame.
//
// Header lines (optional, each at most once, before the first event; --record writes them all):
//   seed N                       the random seed of the run
//   size WxH                     the frame size
//   date YYYY-MM-DD              the day the daily check used
//   save DIGEST|none             the digest of the start save file (none: there was no save)
//   level N | tower N            the run went straight to that story level or tower floor
// Events:
//   <frame> down|move|up <id> <x> <y>     a finger (frame pixels, y up)
//   <frame> cancel <id> <x> <y>           a finger cancelled
//   <frame> cancel                        every finger held is cancelled now (the window went away)
//   <frame> back                          the back key
//   <frame> background | foreground       the window goes away / comes back
//   <frame> close                         the window is closed: the game is told, the run ends
//   <frame> key down|up <name>            a key (engine::keyName: up, enter, j, 1 ...)
//   <frame> pad down|up <name>            a pad button (engine::padButtonName: a, start, dpad_up)
//   <frame> pad connect|disconnect        a pad plugged in / unplugged
//   <frame> stick <x> <y>                 the left stick, each axis -1..1, y up
//   <frame> wheel <notches>               the mouse wheel (positive away from the user)
// Checks (a replay stops at the first that fails, "replay diverged at frame N"):
//   <frame> digest HEX                    the scene dump's digest after that frame ran
//   end <frames> SAVE_DIGEST|none         the last line: frames run in all, the final save's digest
// A finger must go down before it goes up. Lines need not be in frame order.
#include <charconv>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Application;
}

namespace host {

constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;
// Battles a run can go straight to (--level, --tower), numbered from 1 as players count them.
constexpr int kStoryLevels = 36;
constexpr int kTowerFloors = 12;
// Frames between a recording's scene digests unless told otherwise.
constexpr unsigned long long kDefaultDigestEvery = 60;

struct ScriptEvent {
  enum class Kind {
    Down,
    Move,
    Up,
    Back,
    Background,
    Foreground,
    Cancel,     // one finger (id, point)
    CancelAll,  // every finger held
    Close,
    Key,  // id: engine::Key
    Pad,  // id: engine::PadButton
    PadConnect,
    PadDisconnect,
    Stick,  // point: the stick's value
    Wheel,  // steps
  };
  unsigned long long frame = 0;
  Kind kind = Kind::Back;
  int id = 0;           // the finger, the key or the pad button
  engine::Point point;  // the finger's point or the stick's value
  bool down = false;    // key and pad button: pressed
  float steps = 0;      // wheel notches
  bool operator==(const ScriptEvent&) const = default;
};

// A local calendar date; month 1..12.
struct ScriptDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const ScriptDate&) const = default;
};

struct ScriptHeader {
  std::optional<uint64_t> seed;
  std::optional<engine::Size> size;
  std::optional<ScriptDate> date;
  std::optional<std::string> save;  // a digest in hex, or "none"
  std::optional<int> level;         // 1..kStoryLevels
  std::optional<int> tower;         // 1..kTowerFloors
  bool operator==(const ScriptHeader&) const = default;
};

// The scene dump's digest after `frame` ran.
struct ScriptCheckpoint {
  unsigned long long frame = 0;
  uint64_t digest = 0;
  bool operator==(const ScriptCheckpoint&) const = default;
};

struct ScriptEnd {
  unsigned long long frames = 0;  // frames run in all
  std::string save;               // the final save's digest in hex, or "none"
  bool operator==(const ScriptEnd&) const = default;
};

struct Script {
  ScriptHeader header;
  std::vector<ScriptEvent> events;            // sorted by frame, file order kept among equals
  std::vector<ScriptCheckpoint> checkpoints;  // sorted by frame, one per frame at most
  std::optional<ScriptEnd> end;
  bool operator==(const Script&) const = default;
};

enum class NumberRead { Ok, NotANumber, OutOfRange };

// The whole of `s` as a number (also used for the command line): no sign where T has none, no
// trailing characters. OutOfRange for a number written right that T cannot hold.
// A float in the form std::from_chars takes (no sign '+', no spaces, no hex), read the same way
// on every build: the web build's C++ library has no floating-point from_chars.
NumberRead readFloat(std::string_view s, float& out);
// The shortest text that reads back as exactly `v` (as std::to_chars writes it).
void appendFloat(std::string& out, float v);

template <class T>
NumberRead readNumber(std::string_view s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    static_assert(std::is_same_v<T, float>, "only float is read as a floating-point number");
    return readFloat(s, out);
  } else {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    if (ptr != end || s.empty()) return NumberRead::NotANumber;
    if (ec == std::errc::result_out_of_range) return NumberRead::OutOfRange;
    return ec == std::errc() ? NumberRead::Ok : NumberRead::NotANumber;
  }
}

template <class T>
bool parseNumber(std::string_view s, T& out) {
  return readNumber(s, out) == NumberRead::Ok;
}

// "WxH" with each side kMinSide..kMaxSide. Empty on success, else the complaint.
std::string parseFrameSize(std::string_view s, engine::Size& size);
// "YYYY-MM-DD", a real day. Empty on success, else the complaint.
std::string parseDate(std::string_view s, ScriptDate& date);
std::string formatDate(const ScriptDate& date);
// Today in local time.
ScriptDate localToday();

// A digest as the script writes it: 16 lower-case hex digits.
std::string formatDigest(uint64_t digest);

// False with a message naming the line when the text is malformed.
bool parseScript(std::string_view text, Script& script, std::string& error);
// The events alone (the header and the checks are read and dropped).
bool parseScript(std::string_view text, std::vector<ScriptEvent>& events, std::string& error);
bool loadScript(const std::string& path, Script& script, std::string& error);

// The line for one event, header or check, without the newline; parseScript reads each back as
// it was.
std::string formatEvent(const ScriptEvent& e);
std::string formatCheckpoint(const ScriptCheckpoint& c);
std::string formatEnd(const ScriptEnd& end);
// The header's lines, each with its newline.
std::string formatHeader(const ScriptHeader& header);
// The whole script (header, then events and checks in frame order, then the end).
std::string formatScript(const Script& script);

// Hands each event to the director (or the application, for lifecycle events) when its frame
// comes.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events);
  // Plays the events due at `frame` (and any earlier ones not played yet). False once a close
  // event has been played: the game was told and the host must run no more frames.
  bool feed(unsigned long long frame, engine::Application& app);
  size_t remaining() const { return events_.size() - next_; }

 private:
  std::vector<ScriptEvent> events_;  // sorted by frame, file order kept among equals
  size_t next_ = 0;
};

}  // namespace host
