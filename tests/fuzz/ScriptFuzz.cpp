// The input script of headless runs and replays. A script that parses must replay as written:
// written out again line by line (header, events, digests, end), it parses to the same script.
// One that does not must say which line is wrong.
#include <string>
#include <string_view>

#include "host/Script.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::Script script;
  std::string error;
  if (!host::parseScript(text, script, error)) {
    FUZZ_CHECK(error.rfind("line ", 0) == 0, "the error names no line: '%s'", error.c_str());
    return 0;
  }
  for (size_t i = 1; i < script.events.size(); ++i) {
    FUZZ_CHECK(script.events[i - 1].frame <= script.events[i].frame, "events out of frame order");
  }
  for (size_t i = 1; i < script.checkpoints.size(); ++i) {
    FUZZ_CHECK(script.checkpoints[i - 1].frame < script.checkpoints[i].frame,
               "digests out of frame order");
  }
  host::Script again;
  const std::string written = host::formatScript(script);
  FUZZ_CHECK(host::parseScript(written, again, error), "the script written back fails: %s",
             error.c_str());
  FUZZ_CHECK(again == script, "the script written back gives another script");
  return 0;
}
