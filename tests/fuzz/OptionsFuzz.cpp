// The game binary's options. The input is one argument a line; a line "env:NAME=value" sets
// AB_ASSETS, XDG_DATA_HOME or HOME instead. The run happens in a scratch folder holding a good
// script, a bad one and a folder, and arguments with a '/' are skipped, so a --script names only
// those and never a device that reads for ever.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/Options.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

int g_home = -1;  // the folder libFuzzer runs in, which holds its corpus paths

// In the scratch folder for the length of one input.
struct InScratch {
  InScratch() {
    if (chdir(fuzz::scratchDir().c_str()) != 0) fuzz::fail("cannot enter the scratch folder");
  }
  ~InScratch() {
    if (fchdir(g_home) != 0) fuzz::fail("cannot go back to the fuzzer's folder");
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& dir = fuzz::scratchDir();
  fuzz::writeFile(dir + "/script.txt", "0 down 0 10 10\n5 up 0 10 10\n9 back\n");
  fuzz::writeFile(dir + "/bad.txt", "0 down 0 10\n");
  fuzz::writeFile(dir + "/empty", "");
  std::filesystem::create_directories(dir + "/folder");
  g_home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (g_home < 0) fuzz::fail("cannot open the current folder");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  host::Environment env;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (line.rfind("env:", 0) == 0) {
      line.remove_prefix(4);
      const size_t eq = line.find('=');
      const std::string_view name = line.substr(0, eq);
      const std::string value(eq == std::string_view::npos ? "" : line.substr(eq + 1));
      if (name == "AB_ASSETS") env.assets = value;
      if (name == "XDG_DATA_HOME") env.xdgDataHome = value;
      if (name == "HOME") env.home = value;
      continue;
    }
    if (line.find('/') != std::string_view::npos) return 0;
    // --record creates the file it names; the host tests cover it.
    if (line.rfind("--record", 0) == 0) return 0;
    args.emplace_back(line);
  }

  InScratch here;
  const host::ParseResult r = host::parseOptions(args, env);
  if (!r.ok) {
    FUZZ_CHECK(!r.error.empty() && r.error.find('\n') == std::string::npos,
               "the complaint is not one line: '%s'", r.error.c_str());
    return 0;
  }
  const host::Options& o = r.options;
  if (o.help) return 0;
  FUZZ_CHECK(o.size.width >= host::kMinSide && o.size.width <= host::kMaxSide &&
                 o.size.height >= host::kMinSide && o.size.height <= host::kMaxSide,
             "frame size %gx%g", o.size.width, o.size.height);
  FUZZ_CHECK(!o.assets.empty() && !o.saveDir.empty(), "no content or save folder");
  FUZZ_CHECK(!o.headless || o.frames.has_value(), "a headless run without a frame count");
  return 0;
}
