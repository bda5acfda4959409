/*
 * Reads input scripts, writes them, and plays them into a running application. loadScript() hands
 * the file's text to parseScript(), which cuts it into lines, has parseLine() sort each into
 * header, event, digest or end, then orders events and digests by frame and checks the rules that
 * span lines. The format functions write the same line forms from the same structures.
 * ScriptPlayer::feed() walks the sorted events once, frame by frame, queueing input on the
 * director and calling the application for lifecycle events. The line readers report trouble as
 * text, where an empty string means success.
 */
#include "host/Script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

#include "engine/base/FileUtils.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Input.h"

namespace host {
namespace {

using Kind = ScriptEvent::Kind;

// The words are views into `line`, so they are good only as long as the text behind it. Counting
// '\r' as a blank lets files with CRLF line ends read the same.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Blanks at the end of a line leave start equal to i; the test keeps that from becoming an
    // empty word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The words after the frame; the ones that name their own kind at once.
constexpr std::pair<std::string_view, Kind> kSimpleKinds[] = {
    {"down", Kind::Down},
    {"move", Kind::Move},
    {"up", Kind::Up},
    {"back", Kind::Back},
    {"background", Kind::Background},
    {"foreground", Kind::Foreground},
    {"close", Kind::Close},
    {"stick", Kind::Stick},
    {"wheel", Kind::Wheel},
};

// Lists the words parseLine() handles itself (cancel, key, pad, digest) as well as those in the
// table above, so a new word has to be added here too.
constexpr const char* kKindWords =
    "expected down, move, up, back, background, foreground, cancel, close, key, pad, stick, "
    "wheel or digest after the frame";

// The kinds that carry a finger id and a position. CancelAll is left out because it has neither.
bool isTouch(Kind k) {
  return k == Kind::Down || k == Kind::Move || k == Kind::Up || k == Kind::Cancel;
}

// inf and nan pass readFloat() as floats, but neither is a usable position.
bool finite(engine::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The text "bad" is only a mark: callers test for empty and give a message that fits their own
// line.
std::string readPoint(std::string_view x, std::string_view y, engine::Point& p) {
  if (!parseNumber(x, p.x) || !parseNumber(y, p.y) || !finite(p)) return "bad";
  return "";
}

// Five words, counting the frame and the kind, as in `12 down 0 100 200`.
std::string readTouch(const std::vector<std::string_view>& w, ScriptEvent& e) {
  if (w.size() < 5) return "a touch needs <id> <x> <y>";
  if (w.size() > 5) return "unexpected words after the event";
  const NumberRead id = readNumber(w[2], e.id);
  // A negative number can be out of range as well; it falls through to the next message, since its
  // sign is the real trouble.
  if (id == NumberRead::OutOfRange && w[2][0] != '-') return "the touch id is too large";
  if (id != NumberRead::Ok || e.id < 0) return "the touch id must be a whole number >= 0";
  if (!readPoint(w[3], w[4], e.point).empty()) return "the touch position must be two numbers";
  return "";
}

// down|up <name> after "key" or "pad".
std::string readButton(const std::vector<std::string_view>& w, ScriptEvent& e) {
  // parseLine() calls this only for "key" or "pad", so anything but key is a pad. There may be no
  // third word yet, which is why both tests below look at the size before w[2].
  const bool key = w[1] == "key";
  if (!key && w.size() == 3 && (w[2] == "connect" || w[2] == "disconnect")) {
    e.kind = w[2] == "connect" ? Kind::PadConnect : Kind::PadDisconnect;
    return "";
  }
  if (w.size() != 4 || (w[2] != "down" && w[2] != "up")) {
    return key ? "a key needs down|up <name>" : "a pad needs down|up <name> or connect|disconnect";
  }
  e.kind = key ? Kind::Key : Kind::Pad;
  e.down = w[2] == "down";
  if (key) {
    auto k = engine::keyFromName(w[3]);
    if (!k) return "no key is called '" + std::string(w[3]) + "'";
    // The enum value shares `id` with the touch finger ids; formatEvent() and feed() cast it back
    // according to the kind.
    e.id = static_cast<int>(*k);
  } else {
    auto b = engine::padButtonFromName(w[3]);
    if (!b) return "no pad button is called '" + std::string(w[3]) + "'";
    e.id = static_cast<int>(*b);
  }
  return "";
}

// This also catches mistyped header words, because any first word that is not a known one is taken
// for a frame. That is why the last message lists the header words.
std::string readFrame(std::string_view word, unsigned long long& frame) {
  switch (readNumber(word, frame)) {
    case NumberRead::Ok:
      return "";
    case NumberRead::OutOfRange:
      return "the frame number is too large";
    case NumberRead::NotANumber:
      break;
  }
  return "the frame must be a whole number >= 0 (or the line a header: seed, size, date, save, "
         "level, tower; or the end)";
}

// Sixteen hex digits are exactly 64 bits, so the length test rules out overflow. The whole word
// must be used: `12g4` stops at the g and fails. `out` may already be written by then, so use it
// only after true.
bool readDigest(std::string_view s, uint64_t& out) {
  if (s.empty() || s.size() > 16) return false;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return ec == std::errc() && ptr == s.data() + s.size();
}

bool readSaveDigest(std::string_view s, std::string& out) {
  uint64_t d = 0;
  if (s == "none") {
    out = "none";
    return true;
  }
  if (!readDigest(s, d)) return false;
  // Written out again at full width, so that digests can be compared as text: `ab` becomes
  // fourteen zeros followed by `ab`.
  out = formatDigest(d);
  return true;
}

// What one line holds.
struct Line {
  // Tells which of the members below was filled. A header line fills none of them, as readHeader()
  // writes straight into the script's header.
  enum class What { Event, Checkpoint, Header, End } what = What::Event;
  ScriptEvent event;
  ScriptCheckpoint checkpoint;
  ScriptEnd end;
};

// A header line into `header`; empty on success, else what is wrong.
std::string readHeader(const std::vector<std::string_view>& w, ScriptHeader& header) {
  if (w.size() != 2) return "the " + std::string(w[0]) + " line needs one value";
  const std::string_view v = w[1];
  // A field that is already set means its line came before. The second one is refused, not allowed
  // to replace the first.
  auto once = [&](bool given) {
    return given ? "a second " + std::string(w[0]) + " line" : std::string();
  };
  if (w[0] == "seed") {
    if (header.seed) return once(true);
    uint64_t seed = 0;
    if (!parseNumber(v, seed)) return "the seed must be a whole number >= 0";
    header.seed = seed;
  } else if (w[0] == "size") {
    if (header.size) return once(true);
    engine::Size size;
    if (std::string problem = parseFrameSize(v, size); !problem.empty()) return problem;
    header.size = size;
  } else if (w[0] == "date") {
    if (header.date) return once(true);
    ScriptDate date;
    if (std::string problem = parseDate(v, date); !problem.empty()) return problem;
    header.date = date;
  } else if (w[0] == "level" || w[0] == "tower") {
    const bool level = w[0] == "level";
    std::optional<int>& field = level ? header.level : header.tower;
    if (field) return once(true);
    // The same word twice was caught just above, so this is the mixed case: `level 3` followed by
    // `tower 2`.
    if (header.level || header.tower) return "a run goes straight to one level or one floor";
    const int last = level ? kStoryLevels : kTowerFloors;
    int n = 0;
    if (!parseNumber(v, n) || n < 1 || n > last) {
      return std::string(level ? "the level" : "the floor") + " must be 1 to " +
             std::to_string(last);
    }
    field = n;
  } else {
    // parseLine() lets only six words in here, and five are handled above, so this one is "save".
    if (header.save) return once(true);
    std::string save;
    if (!readSaveDigest(v, save)) return "the save digest must be hex digits or none";
    header.save = save;
  }
  return "";
}

// Empty on success, else what is wrong with the line.
std::string parseLine(const std::vector<std::string_view>& w, Line& line, ScriptHeader& header) {
  // w is never empty, since parseScript() skips blank lines. Header words and "end" are tried
  // first because every other line must begin with a frame number.
  const std::string_view first = w[0];
  if (first == "seed" || first == "size" || first == "date" || first == "save" ||
      first == "level" || first == "tower") {
    line.what = Line::What::Header;
    return readHeader(w, header);
  }
  if (first == "end") {
    line.what = Line::What::End;
    if (w.size() != 3) return "the end line needs <frames> <save digest>";
    if (std::string problem = readFrame(w[1], line.end.frames); !problem.empty()) return problem;
    if (!readSaveDigest(w[2], line.end.save)) return "the save digest must be hex digits or none";
    return "";
  }
  ScriptEvent& e = line.event;
  if (std::string problem = readFrame(first, e.frame); !problem.empty()) return problem;
  if (w.size() < 2) return kKindWords;
  const std::string_view word = w[1];
  if (word == "digest") {
    line.what = Line::What::Checkpoint;
    // The frame was read into the event before the line's kind was known, so it is copied over.
    line.checkpoint.frame = e.frame;
    if (w.size() != 3 || !readDigest(w[2], line.checkpoint.digest)) {
      return "a digest needs up to 16 hex digits";
    }
    return "";
  }
  if (word == "key" || word == "pad") return readButton(w, e);
  if (word == "cancel") {
    // `12 cancel` ends every touch, while `12 cancel 0 100 200` ends one finger at that point.
    // Anything in between is reported as an incomplete touch.
    if (w.size() == 2) {
      e.kind = Kind::CancelAll;
      return "";
    }
    e.kind = Kind::Cancel;
    return readTouch(w, e);
  }
  // Only words that settle their kind alone are in the table; cancel, key, pad and digest have
  // returned by now.
  auto simple = std::find_if(std::begin(kSimpleKinds), std::end(kSimpleKinds),
                             [&](const auto& k) { return k.first == word; });
  if (simple == std::end(kSimpleKinds)) return kKindWords;
  e.kind = simple->second;
  if (isTouch(e.kind)) return readTouch(w, e);
  if (e.kind == Kind::Stick) {
    if (w.size() != 4) return "a stick needs <x> <y>";
    // The limits themselves are allowed, so a stick pushed fully over, at 1 or -1, is accepted.
    if (!readPoint(w[2], w[3], e.point).empty() || std::abs(e.point.x) > 1 ||
        std::abs(e.point.y) > 1) {
      return "the stick's x and y must be numbers from -1 to 1";
    }
    return "";
  }
  if (e.kind == Kind::Wheel) {
    if (w.size() != 3) return "a wheel needs <notches>";
    if (!parseNumber(w[2], e.steps) || !std::isfinite(e.steps)) {
      return "the wheel's notches must be a number";
    }
    return "";
  }
  // What remains is back, background, foreground and close, which take no values.
  return w.size() == 2 ? "" : "unexpected words after the event";
}

std::string lineError(size_t number, const std::string& problem) {
  return "line " + std::to_string(number) + ": " + problem;
}

void appendNumber(std::string& out, float v) { appendFloat(out, v); }

std::string words(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) {
    if (!out.empty()) out += ' ';
    out += p;
  }
  return out;
}

}  // namespace

// Returns an empty string and sets `size` on success; on failure `size` is left as it was.
std::string parseFrameSize(std::string_view s, engine::Size& size) {
  size_t x = s.find_first_of("xX");
  int w = 0, h = 0;
  // The npos test must come first: npos + 1 wraps to 0, and the second substr would then take the
  // whole text as the height.
  if (x == std::string_view::npos || !parseNumber(s.substr(0, x), w) ||
      !parseNumber(s.substr(x + 1), h)) {
    return "the size must be WIDTHxHEIGHT in pixels, like 1136x800; got '" + std::string(s) + "'";
  }
  if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide) {
    return "the size " + std::string(s) + " is out of range: each side must be " +
           std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) + " pixels";
  }
  size = engine::Size(static_cast<float>(w), static_cast<float>(h));
  return "";
}

std::string parseDate(std::string_view s, ScriptDate& date) {
  const std::string bad = "the date must be a day written YYYY-MM-DD; got '" + std::string(s) + "'";
  // The places are fixed, so month and day need their leading zeros: `2024-3-5` is too short.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return bad;
  ScriptDate d;
  if (!parseNumber(s.substr(0, 4), d.year) || !parseNumber(s.substr(5, 2), d.month) ||
      !parseNumber(s.substr(8, 2), d.day)) {
    return bad;
  }
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The usual calendar rule: 2024 and 2000 are leap years, 1900 is not.
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  // The month is checked before it indexes kDays, so the order of these tests matters. The table
  // gives February 29 days, and the last test takes the 29th away in ordinary years.
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1] ||
      (d.month == 2 && d.day == 29 && !leap)) {
    return bad;
  }
  date = d;
  return "";
}

// Pads with zeros to the widths parseDate() expects, so the fifth of March 2024 gives
// `2024-03-05`.
std::string formatDate(const ScriptDate& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

ScriptDate localToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Always sixteen digits, so 255 ends in `ff` after fourteen zeros; the buffer's last byte is for
// the terminator. readSaveDigest() relies on this fixed width.
std::string formatDigest(uint64_t digest) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(digest));
  return buf;
}

// Stops at the first problem found. Everything is built in `out` and moved over at the very end,
// so on failure `script` keeps its old contents.
bool parseScript(std::string_view text, Script& script, std::string& error) {
  // Remembers the line an event came from, because the checks after sorting still have to name it.
  struct Numbered {
    ScriptEvent event;
    size_t number;
  };
  Script out;
  std::vector<Numbered> events;
  std::vector<std::pair<ScriptCheckpoint, size_t>> checks;
  size_t lineNo = 0;
  bool seenBody = false;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    // Counted before blank and comment lines are skipped, so the numbers in messages match the
    // file.
    ++lineNo;
    // A # cuts off the rest of the line wherever it stands, so a comment may follow an event.
    if (size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    auto w = splitWords(raw);
    if (w.empty()) continue;
    // Tested before parsing, so any words after the end line get this message, whatever they are.
    // Blank lines and comments may still follow.
    if (out.end) {
      error = lineError(lineNo, "nothing may follow the end line");
      return false;
    }
    Line line;
    if (std::string problem = parseLine(w, line, out.header); !problem.empty()) {
      error = lineError(lineNo, problem);
      return false;
    }
    switch (line.what) {
      case Line::What::Header:
        // By now readHeader() has stored the value, but only in `out`, which is dropped on this
        // error.
        if (seenBody) {
          error = lineError(lineNo,
                            "the " + std::string(w[0]) + " line belongs before the first event");
          return false;
        }
        break;
      case Line::What::Event:
        seenBody = true;
        events.push_back({line.event, lineNo});
        break;
      case Line::What::Checkpoint:
        seenBody = true;
        checks.emplace_back(line.checkpoint, lineNo);
        break;
      case Line::What::End:
        out.end = line.end;
        break;
    }
  }
  // The sort must be stable: events of one frame play in the order written. A quick tap with its
  // down and up both in frame 10 would otherwise risk being turned round and refused below.
  std::stable_sort(events.begin(), events.end(), [](const Numbered& a, const Numbered& b) {
    return a.event.frame < b.event.frame;
  });
  std::stable_sort(checks.begin(), checks.end(),
                   [](const auto& a, const auto& b) { return a.first.frame < b.first.frame; });
  // After sorting, two digests for one frame are neighbours, so comparing each with the one before
  // is enough. The message names the line that stands later in the file.
  for (size_t i = 1; i < checks.size(); ++i) {
    if (checks[i].first.frame == checks[i - 1].first.frame) {
      error = lineError(checks[i].second,
                        "a second digest for frame " + std::to_string(checks[i].first.frame));
      return false;
    }
  }
  if (out.end) {
    // The last frame run is frames - 1; a close may still come at the start of frame `frames`.
    if (!events.empty() && events.back().event.frame > out.end->frames) {
      error = lineError(events.back().number, "the event comes after the end");
      return false;
    }
    // With `end 100` the last frame run is 99: a digest for 99 passes and one for 100 is refused,
    // though an event at 100 was accepted just above.
    if (!checks.empty() && checks.back().first.frame >= out.end->frames) {
      error = lineError(checks.back().second, "the digest comes after the last frame");
      return false;
    }
  }
  // In playing order, an up needs its finger down (a finger pressed again is cancelled first, so
  // a second down is fine).
  std::set<int> down;
  // Follows which fingers are down. A cancelled finger counts as lifted, so an up after its cancel
  // is refused as well. Moves are not checked, and fingers may still be down when the script ends.
  for (const Numbered& l : events) {
    if (l.event.kind == Kind::Down) down.insert(l.event.id);
    if (l.event.kind == Kind::CancelAll) down.clear();
    if (l.event.kind == Kind::Cancel) down.erase(l.event.id);
    if (l.event.kind == Kind::Up && down.erase(l.event.id) == 0) {
      error = lineError(
          l.number, "finger " + std::to_string(l.event.id) + " goes up without going down first");
      return false;
    }
  }
  for (const Numbered& l : events) out.events.push_back(l.event);
  for (const auto& c : checks) out.checkpoints.push_back(c.first);
  script = std::move(out);
  return true;
}

// For callers that want only the events. The header, digests and end line are still checked, then
// dropped.
bool parseScript(std::string_view text, std::vector<ScriptEvent>& events, std::string& error) {
  Script script;
  if (!parseScript(text, script, error)) return false;
  events = std::move(script.events);
  return true;
}

bool loadScript(const std::string& path, Script& script, std::string& error) {
  auto data = engine::readWholeFile(path);
  if (!data) {
    error = "cannot read the script " + path;
    return false;
  }
  std::string text(data->begin(), data->end());
  if (!parseScript(text, script, error)) {
    error = path + " " + error;
    return false;
  }
  return true;
}

// Writes one event in the form parseLine() reads, without a line break.
std::string formatEvent(const ScriptEvent& e) {
  std::string out = std::to_string(e.frame) + " ";
  auto point = [&](engine::Point p) {
    appendNumber(out, p.x);
    out += ' ';
    appendNumber(out, p.y);
  };
  // Has a meaning for keys and pad buttons only; the other kinds ignore it.
  const char* upDown = e.down ? "down" : "up";
  switch (e.kind) {
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
    case Kind::Cancel:
      out += e.kind == Kind::Down   ? "down "
             : e.kind == Kind::Move ? "move "
             : e.kind == Kind::Up   ? "up "
                                    : "cancel ";
      out += std::to_string(e.id) + " ";
      point(e.point);
      break;
    case Kind::Back:
      out += "back";
      break;
    case Kind::Background:
      out += "background";
      break;
    case Kind::Foreground:
      out += "foreground";
      break;
    case Kind::CancelAll:
      out += "cancel";
      break;
    case Kind::Close:
      out += "close";
      break;
    case Kind::Key:
      out += words({"key", upDown, engine::keyName(static_cast<engine::Key>(e.id))});
      break;
    case Kind::Pad:
      out += words({"pad", upDown, engine::padButtonName(static_cast<engine::PadButton>(e.id))});
      break;
    case Kind::PadConnect:
      out += "pad connect";
      break;
    case Kind::PadDisconnect:
      out += "pad disconnect";
      break;
    case Kind::Stick:
      out += "stick ";
      point(e.point);
      break;
    case Kind::Wheel:
      out += "wheel ";
      appendNumber(out, e.steps);
      break;
  }
  return out;
}

std::string formatCheckpoint(const ScriptCheckpoint& c) {
  return std::to_string(c.frame) + " digest " + formatDigest(c.digest);
}

std::string formatEnd(const ScriptEnd& end) {
  return "end " + std::to_string(end.frames) + " " + end.save;
}

// Fields that were not given write nothing, so an empty header gives an empty string. Each line
// ends in a newline, unlike the other format functions for single lines.
std::string formatHeader(const ScriptHeader& h) {
  std::string out;
  if (h.seed) out += "seed " + std::to_string(*h.seed) + "\n";
  if (h.size) {
    // Sides are written as whole pixels, since parseFrameSize() takes nothing else.
    out += "size " + std::to_string(static_cast<int>(h.size->width)) + "x" +
           std::to_string(static_cast<int>(h.size->height)) + "\n";
  }
  if (h.date) out += "date " + formatDate(*h.date) + "\n";
  if (h.save) out += "save " + *h.save + "\n";
  if (h.level) out += "level " + std::to_string(*h.level) + "\n";
  if (h.tower) out += "tower " + std::to_string(*h.tower) + "\n";
  return out;
}

// Merges two lists that must each be sorted by frame already, as parseScript() leaves them.
std::string formatScript(const Script& script) {
  std::string out = formatHeader(script.header);
  size_t c = 0;
  for (const ScriptEvent& e : script.events) {
    // The strict < puts a digest after all events of its own frame, as it describes the scene once
    // that frame has run. Events at 5, 5 and 8 with a digest for 5 come out as 5, 5, digest, 8.
    for (; c < script.checkpoints.size() && script.checkpoints[c].frame < e.frame; ++c) {
      out += formatCheckpoint(script.checkpoints[c]) + "\n";
    }
    out += formatEvent(e) + "\n";
  }
  for (; c < script.checkpoints.size(); ++c) out += formatCheckpoint(script.checkpoints[c]) + "\n";
  if (script.end) out += formatEnd(*script.end) + "\n";
  return out;
}

// The events must be in frame order: feed() stops at the first one that is still to come and does
// not look past it.
ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

// Call it with rising frame numbers, before the frame runs. False means the script closed the
// application and the host should stop.
bool ScriptPlayer::feed(unsigned long long frame, engine::Application& app) {
  engine::Director* director = engine::Director::getInstance();
  // next_ lives on between calls, so each event plays once. The <= means that events of a frame
  // nobody asked for are played late instead of being lost.
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
    const ScriptEvent& e = events_[next_];
    switch (e.kind) {
      case Kind::Down:
        director->queueTouch(engine::TouchPhase::Began, e.id, e.point);
        break;
      case Kind::Move:
        director->queueTouch(engine::TouchPhase::Moved, e.id, e.point);
        break;
      case Kind::Up:
        director->queueTouch(engine::TouchPhase::Ended, e.id, e.point);
        break;
      case Kind::Cancel:
        director->queueTouch(engine::TouchPhase::Cancelled, e.id, e.point);
        break;
      case Kind::CancelAll:
        // At once, as a host does when its window goes away: touches queued before still come.
        director->cancelAllTouches();
        break;
      case Kind::Back:
        director->queueBackKey();
        break;
      case Kind::Background:
        // Called on the application right here, while touches, keys and pad input are queued on
        // the director.
        app.enterBackground();
        break;
      case Kind::Foreground:
        app.enterForeground();
        break;
      case Kind::Close:
        // The return skips the loop's own increment, so without this a later feed() would play the
        // close again.
        ++next_;
        app.terminate();
        return false;
      case Kind::Key:
        director->queueKey(static_cast<engine::Key>(e.id), e.down);
        break;
      case Kind::Pad:
        director->queuePadButton(static_cast<engine::PadButton>(e.id), e.down);
        break;
      case Kind::PadConnect:
      case Kind::PadDisconnect:
        director->queuePadConnection(e.kind == Kind::PadConnect);
        break;
      case Kind::Stick:
        director->queuePadStick(e.point);
        break;
      case Kind::Wheel:
        director->queueWheel(e.steps);
        break;
    }
  }
  return true;
}

// Sets `out` only when the result is Ok. The whole text has to be one number; inf and nan are let
// through, and callers that cannot use them check for themselves.
NumberRead readFloat(std::string_view s, float& out) {
  // strtof takes more than from_chars does: leading spaces, a '+', hex. Those are not numbers here.
  std::string_view digits = s.substr(s.starts_with('-') ? 1 : 0);
  // The empty test guards digits[0] and also refuses a lone minus sign. The cast is needed because
  // isdigit is undefined for negative char values.
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits[0])) ||
                          digits[0] == '.' || digits[0] == 'i' || digits[0] == 'I' ||
                          digits[0] == 'n' || digits[0] == 'N')) {
    return NumberRead::NotANumber;
  }
  // strtof would read `0x10` as 16.
  if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    return NumberRead::NotANumber;
  }
  // strtof needs a terminating zero, which a view into a longer text does not have.
  const std::string text(s);
  char* end = nullptr;
  // strtof sets errno on a range error but never clears it, so an old ERANGE would look like a new
  // one.
  errno = 0;
  const float v = std::strtof(text.c_str(), &end);
  // Left-over characters are tested before the range, so `1e99z` is not a number, while `1e99` is
  // out of range.
  if (end != text.c_str() + text.size()) return NumberRead::NotANumber;
  if (errno == ERANGE) return NumberRead::OutOfRange;
  out = v;
  return NumberRead::Ok;
}

// Writes the shortest text that gives the same float back, so a recorded position replays exactly.
// 0.1f becomes `0.1` and not `1e-01`; 1e10 stays `1e+10`, as its plain form has eleven digits.
void appendFloat(std::string& out, float v) {
  if (!std::isfinite(v)) {
    out += std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
    return;
  }
  // The fewest significant digits that read back as the same float (nine always do), then the
  // shorter of the exponent and the plain form, the plain one on a tie, as to_chars writes.
  char sci[32];
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(v));
    if (std::strtof(sci, nullptr) == v) break;
  }
  // Printed once more for the case where the loop ran out: sci then still holds the eight digit
  // text, which did not read back.
  std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(v));
  const char* e = std::strchr(sci, 'e');
  const int exponent = e != nullptr ? std::atoi(e + 1) : 0;
  char plain[64];
  // The decimals needed for the same digits without an exponent. 12.5 is `1.25e+01`, three digits
  // with exponent 1, so 3 - 1 - 1 leaves one decimal. For 100 the result is -2, which max() raises
  // to 0.
  std::snprintf(plain, sizeof plain, "%.*f", std::max(0, digits - 1 - exponent),
                static_cast<double>(v));
  // The plain form is used only if it also reads back as v; otherwise the exponent form stands.
  const bool plainHolds = std::strtof(plain, nullptr) == v;
  out += plainHolds && std::strlen(plain) <= std::strlen(sci) ? plain : sci;
}

}  // namespace host
