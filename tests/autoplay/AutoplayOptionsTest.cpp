// The built-in player's options.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "host/Options.h"

namespace {

// Passed to each parse in these tests, so the expectations rest on fixed values.
const host::Environment kEnv{"", "", "/home/p"};

// Without a range the player takes all 36 levels and 12 floors. A level count alone drops the
// tower, as 5 gives 5 and 0, except that the full 36 brings all 12 floors with it. Both the
// separate and the "=" spelling of the value are covered.
TEST(AutoplayOptionsTest, TheRangeToPlayAndTheReport) {
  struct Case {
    std::vector<std::string> args;
    int levels, floors;
  };
  const Case cases[] = {
      {{"--autoplay"}, 36, 12},
      {{"--autoplay", "--autoplay-until", "3,1"}, 3, 1},
      {{"--autoplay", "--autoplay-until=5"}, 5, 0},   // levels alone: no tower
      {{"--autoplay", "--autoplay-until", "36"}, 36, 12},
      {{"--autoplay", "--autoplay-until", "0,4"}, 0, 4},
  };
  for (const Case& c : cases) {
    const host::ParseResult r = host::parseOptions(c.args, kEnv);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_TRUE(r.options.headless) << "the player runs headless";
    // The largest value the type holds, so no practical frame count cuts the run short.
    EXPECT_EQ(r.options.frames, std::numeric_limits<unsigned long long>::max());
    EXPECT_EQ(r.options.autoplayLevels, c.levels);
    EXPECT_EQ(r.options.autoplayFloors, c.floors);
  }
  // Asking for a report is compatible with the null renderer, as it needs no pixels.
  const host::ParseResult r =
      host::parseOptions({"--autoplay", "--report", "r.csv", "--renderer", "null"}, kEnv);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.options.report, "r.csv");
  const host::ParseResult tour = host::parseOptions({"--autoplay", "--shots", "out/shots"}, kEnv);
  ASSERT_TRUE(tour.ok) << tour.error;
  EXPECT_EQ(tour.options.shots, "out/shots");
}

// With --autoplay the default is the null renderer. A screenshot or shots switch it to software,
// while a scene dump does not, and a renderer named outright is kept.
TEST(AutoplayOptionsTest, ThePlayerDrawsOnlyWhenSomethingAsksForPixels) {
  using host::RendererKind;
  struct Case {
    std::vector<std::string> args;
    RendererKind renderer;
  };
  const Case cases[] = {
      {{"--autoplay"}, RendererKind::Null},
      {{"--autoplay", "--dump-scene", "tree.json"}, RendererKind::Null},
      {{"--autoplay", "--renderer", "null"}, RendererKind::Null},
      {{"--autoplay", "--shots", "shots"}, RendererKind::Software},
      {{"--autoplay", "--screenshot", "last.png"}, RendererKind::Software},
      {{"--autoplay", "--renderer", "software"}, RendererKind::Software},
      {{"--headless"}, RendererKind::Software},  // a plain headless run draws, as before
  };
  for (const Case& c : cases) {
    const host::ParseResult r = host::parseOptions(c.args, kEnv);
    ASSERT_TRUE(r.ok) << r.error;
    // The last argument is printed to tell which case failed.
    EXPECT_EQ(r.options.renderer, c.renderer) << c.args.back();
  }
}

// The flag is off by default, with or without the player, and it is accepted in a plain headless
// run too.
TEST(AutoplayOptionsTest, SavesSkipTheirFsyncOnlyWhenAskedTo) {
  EXPECT_FALSE(host::parseOptions({"--autoplay"}, kEnv).options.noFsync);
  EXPECT_FALSE(host::parseOptions({}, kEnv).options.noFsync);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--autoplay", "--no-fsync"}, {"--headless", "--no-fsync"}}) {
    const host::ParseResult r = host::parseOptions(args, kEnv);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.noFsync);
  }
  // The flag takes no value, so one attached to it is an error instead of being ignored.
  EXPECT_FALSE(host::parseOptions({"--no-fsync=1"}, kEnv).ok);
}

TEST(AutoplayOptionsTest, WrongUseIsRefusedWithAReason) {
  // 37 and 13 lie one past the last level and floor. A trailing comma is refused rather than read
  // as levels alone, and a single --level cannot be combined with the player.
  const std::vector<std::vector<std::string>> bad = {
      {"--report", "r.csv"},                         // no player to write it
      {"--autoplay-until", "3"},
      {"--autoplay", "--autoplay-until", "37"},
      {"--autoplay", "--autoplay-until", "3,13"},
      {"--autoplay", "--autoplay-until", "x"},
      {"--autoplay", "--autoplay-until", "3,"},
      {"--autoplay", "--level", "2"},
      {"--autoplay", "--report", ""},
      {"--shots", "shots"},                          // no player to take them
      {"--autoplay", "--shots", "shots", "--renderer", "null"},  // no pixels to shoot
      {"--autoplay", "--shots", ""},
  };
  for (const auto& args : bad) {
    const host::ParseResult r = host::parseOptions(args, kEnv);
    EXPECT_FALSE(r.ok) << args.back();
    // A refusal must also carry a message, whatever its wording.
    EXPECT_FALSE(r.error.empty());
  }
}

}  // namespace
