// assetgen: writes the game's whole content tree.
//   assetgen --source ASSETS --out TREE [--font TTF]   generate TREE from the authored ASSETS
//   assetgen --contact-sheets TREE OUTDIR [--font TTF] draw one labelled PNG per sheet and folder
//   assetgen [--font TTF] --screen-sheet OUT.png TITLE SHOT.png...   the game's screenshots on one
//                                                      labelled PNG, in the order given
// The tree is built in a sibling temp folder and swapped in only when every part succeeded, so an
// interrupted or failed run never leaves a half tree that looks done.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/src/Gen.h"
#include "tools/assetgen/src/Pictures.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kIndexName = "assetgen.index";

int usage() {
  std::fprintf(stderr,
               "usage: assetgen --source ASSETS --out TREE [--font TTF]\n"
               "       assetgen --contact-sheets TREE OUTDIR [--font TTF]\n"
               "       assetgen [--font TTF] --screen-sheet OUT.png TITLE SHOT.png...\n");
  return 2;
}

// Every file of the tree, sorted, one relative name per line: the build's stamp and the list the
// completeness test walks.
bool writeIndex(const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) names.push_back(fs::relative(e.path(), root).generic_string());
  }
  std::sort(names.begin(), names.end());
  std::string text;
  for (const auto& n : names) text += n + "\n";
  Context ctx{{}, root, {}};
  return writeText(ctx, kIndexName, text);
}

bool swapIn(const fs::path& tmp, const fs::path& out) {
  std::error_code ec;
  fs::path old = out;
  old += ".old";
  fs::remove_all(old, ec);
  if (fs::exists(out)) {
    fs::rename(out, old, ec);
    if (ec) {
      std::fprintf(stderr, "assetgen: cannot move the old tree aside: %s\n", ec.message().c_str());
      return false;
    }
  }
  fs::rename(tmp, out, ec);
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot put the new tree in place: %s\n", ec.message().c_str());
    return false;
  }
  fs::remove_all(old, ec);
  return true;
}

int generateTree(const fs::path& source, const fs::path& out, const std::string& font) {
  if (!fs::is_directory(source)) {
    std::fprintf(stderr, "assetgen: source folder '%s' not found\n", source.string().c_str());
    return 1;
  }
  if (!fs::exists(font)) {
    std::fprintf(stderr, "assetgen: font '%s' not found (install fonts-wqy-microhei)\n",
                 font.c_str());
    return 1;
  }
  fs::path tmp = out;
  tmp += ".tmp";
  std::error_code ec;
  fs::remove_all(tmp, ec);
  fs::create_directories(tmp, ec);
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot make '%s': %s\n", tmp.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  Context ctx{source, tmp, font};

  struct Part {
    const char* name;
    bool (*run)(const Context&);
  };
  // Two groups run side by side; the fonts run alone afterwards because SDL_ttf is not safe to
  // use from two threads at once. Every part writes its own files, so the order does not matter.
  const std::vector<Part> groups[] = {
      {{"pictures", generatePictures}, {"particles", generateParticles}, {"tables", copyTables}},
      {{"sounds", generateSounds},
       {"armatures", generateArmatures},
       {"fighters", generateFighters},
       {"battle effects", generateBattleEffects}},
      {{"fonts", generateFonts}}};
  std::atomic<bool> ok{true};
  auto runGroup = [&](const std::vector<Part>& parts) {
    for (const Part& p : parts) {
      auto t0 = std::chrono::steady_clock::now();
      bool done = p.run(ctx);
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - t0)
                    .count();
      std::printf("assetgen: %-15s %6lld ms%s\n", p.name, static_cast<long long>(ms),
                  done ? "" : "  FAILED");
      if (!done) ok = false;
    }
  };
  {
    std::thread side(runGroup, std::cref(groups[1]));
    runGroup(groups[0]);
    side.join();
  }
  runGroup(groups[2]);
  if (!ok || !writeIndex(tmp)) {
    fs::remove_all(tmp, ec);
    return 1;
  }
  return swapIn(tmp, out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string source, out, font = kDefaultFont, sheetsTree, sheetsOut, screenSheet, screenTitle;
  std::vector<std::string> shots;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--source") {
      source = next();
    } else if (a == "--out") {
      out = next();
    } else if (a == "--font") {
      font = next();
    } else if (a == "--contact-sheets") {
      sheetsTree = next();
      sheetsOut = next();
    } else if (a == "--screen-sheet") {
      screenSheet = next();
      screenTitle = next();
      while (i + 1 < argc) shots.push_back(argv[++i]);
    } else {
      return usage();
    }
  }
  if (!screenSheet.empty()) return drawScreenSheet(screenSheet, screenTitle, shots, font) ? 0 : 1;
  if (!sheetsTree.empty()) {
    if (sheetsOut.empty()) return usage();
    return drawContactSheets(sheetsTree, sheetsOut, font) ? 0 : 1;
  }
  if (source.empty() || out.empty()) return usage();
  return generateTree(source, out, font);
}
