// The input script of headless runs and replays. A script that parses must replay as written:
// written out again event by event, it parses to the same events. One that does not must say
// which line is wrong.
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "host/Script.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using host::ScriptEvent;

const char* kindWord(ScriptEvent::Kind k) {
  switch (k) {
    case ScriptEvent::Kind::Down:
      return "down";
    case ScriptEvent::Kind::Move:
      return "move";
    case ScriptEvent::Kind::Up:
      return "up";
    case ScriptEvent::Kind::Back:
      return "back";
    case ScriptEvent::Kind::Background:
      return "background";
    case ScriptEvent::Kind::Foreground:
      return "foreground";
  }
  return "?";
}

void appendNumber(std::string& out, float v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  FUZZ_CHECK(ec == std::errc(), "cannot write %g", static_cast<double>(v));
  out.append(buf, end);
}

std::string writeScript(const std::vector<ScriptEvent>& events) {
  std::string text;
  for (const ScriptEvent& e : events) {
    text += std::to_string(e.frame) + " " + kindWord(e.kind);
    if (e.kind == ScriptEvent::Kind::Down || e.kind == ScriptEvent::Kind::Move ||
        e.kind == ScriptEvent::Kind::Up) {
      text += " " + std::to_string(e.id) + " ";
      appendNumber(text, e.point.x);
      text += " ";
      appendNumber(text, e.point.y);
    }
    text += "\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptEvent> events;
  std::string error;
  if (!host::parseScript(text, events, error)) {
    FUZZ_CHECK(error.rfind("line ", 0) == 0, "the error names no line: '%s'", error.c_str());
    return 0;
  }
  for (size_t i = 1; i < events.size(); ++i) {
    FUZZ_CHECK(events[i - 1].frame <= events[i].frame, "events out of frame order");
  }
  std::vector<ScriptEvent> again;
  const std::string written = writeScript(events);
  FUZZ_CHECK(host::parseScript(written, again, error), "the script written back fails: %s",
             error.c_str());
  FUZZ_CHECK(again == events, "the script written back gives other events");
  return 0;
}
