#include "host/Script.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/FileUtils.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"

namespace host {
namespace {

using Kind = ScriptEvent::Kind;

std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool parseKind(std::string_view word, Kind& kind) {
  static constexpr std::pair<std::string_view, Kind> kKinds[] = {{"down", Kind::Down},
                                                                 {"move", Kind::Move},
                                                                 {"up", Kind::Up},
                                                                 {"back", Kind::Back},
                                                                 {"background", Kind::Background},
                                                                 {"foreground", Kind::Foreground}};
  for (const auto& [name, k] : kKinds) {
    if (word == name) {
      kind = k;
      return true;
    }
  }
  return false;
}

// Empty on success, else what is wrong with the line.
std::string parseLine(const std::vector<std::string_view>& w, ScriptEvent& e) {
  switch (readNumber(w[0], e.frame)) {
    case NumberRead::Ok:
      break;
    case NumberRead::OutOfRange:
      return "the frame number is too large";
    case NumberRead::NotANumber:
      return "the frame must be a whole number >= 0";
  }
  if (w.size() < 2 || !parseKind(w[1], e.kind)) {
    return "expected down, move, up, back, background or foreground after the frame";
  }
  bool touch = e.kind == Kind::Down || e.kind == Kind::Move || e.kind == Kind::Up;
  if (!touch) return w.size() == 2 ? "" : "unexpected words after the event";
  if (w.size() < 5) return "a touch needs <id> <x> <y>";
  if (w.size() > 5) return "unexpected words after the event";
  const NumberRead id = readNumber(w[2], e.id);
  if (id == NumberRead::OutOfRange && w[2][0] != '-') return "the touch id is too large";
  if (id != NumberRead::Ok || e.id < 0) return "the touch id must be a whole number >= 0";
  if (!parseNumber(w[3], e.point.x) || !parseNumber(w[4], e.point.y) || !std::isfinite(e.point.x) ||
      !std::isfinite(e.point.y)) {
    return "the touch position must be two numbers";
  }
  return "";
}

}  // namespace

bool parseScript(std::string_view text, std::vector<ScriptEvent>& events, std::string& error) {
  struct Line {
    ScriptEvent event;
    size_t number;
  };
  std::vector<Line> parsed;
  size_t lineNo = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto words = splitWords(line);
    if (words.empty()) continue;
    ScriptEvent e;
    std::string problem = parseLine(words, e);
    if (!problem.empty()) {
      error = "line " + std::to_string(lineNo) + ": " + problem;
      return false;
    }
    parsed.push_back({e, lineNo});
  }
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const Line& a, const Line& b) { return a.event.frame < b.event.frame; });
  // In playing order, an up needs its finger down (a finger pressed again is cancelled first, so
  // a second down is fine).
  std::set<int> down;
  for (const Line& l : parsed) {
    if (l.event.kind == Kind::Down) down.insert(l.event.id);
    if (l.event.kind == Kind::Up && down.erase(l.event.id) == 0) {
      error = "line " + std::to_string(l.number) + ": finger " + std::to_string(l.event.id) +
              " goes up without going down first";
      return false;
    }
  }
  events.clear();
  for (const Line& l : parsed) events.push_back(l.event);
  return true;
}

bool loadScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error) {
  auto data = engine::readWholeFile(path);
  if (!data) {
    error = "cannot read the script " + path;
    return false;
  }
  std::string text(data->begin(), data->end());
  if (!parseScript(text, events, error)) {
    error = path + " " + error;
    return false;
  }
  return true;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

void ScriptPlayer::feed(unsigned long long frame, engine::Application& app) {
  engine::Director* director = engine::Director::getInstance();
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
      case Kind::Back:
        director->queueBackKey();
        break;
      case Kind::Background:
        app.enterBackground();
        break;
      case Kind::Foreground:
        app.enterForeground();
        break;
    }
  }
}

}  // namespace host
