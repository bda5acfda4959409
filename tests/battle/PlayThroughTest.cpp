// The game as the binary runs it headless: straight to a battle from the command line, played by a
// touch script to its reward, which must then be in the save on disk.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/AppDelegate.h"
#include "app/Loading.h"
#include "data/Data.h"
#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/base/Random.h"
#include "engine/media/ArmatureData.h"
#include "engine/media/Audio.h"
#include "engine/media/LabelBMFont.h"
#include "host/HeadlessHost.h"
#include "host/Options.h"
#include "tests/support/Headless.h"

namespace {

// Frame pixels at 1136 x 800, y up: the screen's centre and the attack button.
constexpr const char* kCentre = "568 400";
constexpr const char* kAttack = "1036 100";

std::string tap(int frame, const char* at) {
  return std::to_string(frame) + " down 0 " + at + "\n" + std::to_string(frame + 2) + " up 0 " +
         at + "\n";
}

}  // namespace

class PlayThroughTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogLevel(engine::LogLevel::Off);
    reset();
    engine::FileUtils::getInstance().setAssetRoot(contentDir());
    engine::FileUtils::getInstance().setWritablePath(save.path());
    Data::setCalendar([] { return CalendarDate{2024, 5, 1}; });
    Loading::isloading = false;
  }
  void TearDown() override { reset(); }

  static void reset() {
    Data::resetForTests();
    engine::resetMissingCounts();
    engine::Audio::getInstance().setBackend(engine::createSilentAudioBackend());
    engine::KeyValueStore::resetShared();
    engine::ArmatureDataManager::getInstance().purge();
    engine::LabelBMFont::purgeCachedFonts();
  }

  // Runs the game headless as `abyssblade --headless --level/--tower N --frames F --script S`.
  std::string play(int level, int tower, unsigned long long frames, const std::string& script) {
    host::Options o;
    o.headless = true;
    o.renderer = host::RendererKind::Null;
    o.size = {1136, 800};
    o.frames = frames;
    o.level = level;
    o.tower = tower;
    std::string error;
    EXPECT_TRUE(host::parseScript(script, o.script, error)) << error;
    engine::seedRandom(1);  // the binary's headless seed
    auto delegate = makeGameDelegate({level, tower});
    std::ostringstream out;
    EXPECT_EQ(host::runHeadless(o, *delegate, out), host::kExitOk);
    engine::KeyValueStore::resetShared();
    return out.str();
  }

  engine::KeyValueStore saved() const { return engine::KeyValueStore(save.file("save.json")); }

  TempDir save;
};

TEST_F(PlayThroughTest, TheFirstLevelFromAFreshSaveIsWonThroughTheDialogueAndTheTasks) {
  std::string script = "# the teaching picture, then the first dialogue's seven lines\n";
  script += tap(150, kCentre);
  for (int line = 0; line < 7; ++line) script += tap(260 + 20 * line, kCentre);
  script += "# the attack held until the battle is won\n420 down 1 " + std::string(kAttack) + "\n";
  script += "2400 up 1 " + std::string(kAttack) + "\n";
  script += "# the task notice's continue, the list's close: the result screen\n";
  script += tap(2420, "850 180") + tap(2460, "920 665");
  const std::string summary = play(1, 0, 2520, script);
  EXPECT_NE(summary.find("missing pictures=0 frames=0 glyphs=0 sounds=0"), std::string::npos)
      << summary;
  const engine::KeyValueStore s = saved();
  EXPECT_EQ(s.getIntegerForKey("view_story_index", 0), 6);
  EXPECT_EQ(s.getIntegerForKey("m_Maxlevel", 0), 2);
  EXPECT_EQ(s.getIntegerForKey("m_CurMoney", 0), 500 + 110) << "first clear, combo 32";
}

TEST_F(PlayThroughTest, TheFirstFloorIsWonAndItsCardPaid) {
  {
    // A hero of level 10 who has seen the buff guide.
    engine::KeyValueStore s(save.file("save.json"));
    s.setBoolForKey("isOneGame", true);
    s.setIntegerForKey("m_HeroLevel", 10);
    s.setIntegerForKey("view_equip_index", 2);
    s.setIntegerForKey("view_story_index", 6);
    ASSERT_TRUE(s.flush());
  }
  // The attack held; the other thumb turns him left and right every second so that his swings
  // find the boss and its summons on either side.
  std::string script = "130 down 1 " + std::string(kAttack) + "\n140 down 0 130 130\n";
  bool right = true;
  for (int f = 142; f < 2990; f += 60, right = !right) {
    script += std::to_string(f) + " move 0 " + (right ? "230" : "30") + " 130\n";
  }
  script += "2990 up 0 230 130\n2990 up 1 " + std::string(kAttack) + "\n";
  script += "# the first card, then back to the result screen\n";
  script += tap(3000, "300 580") + tap(3060, "1036 400");
  const std::string summary = play(0, 1, 3120, script);
  EXPECT_NE(summary.find("missing pictures=0 frames=0 glyphs=0 sounds=0"), std::string::npos)
      << summary;
  const engine::KeyValueStore s = saved();
  EXPECT_EQ(s.getIntegerForKey("m_MaxWushen", 0), 2);
  const int card = s.getIntegerForKey("m_CurMoney", 0) - 500 - 55;
  EXPECT_TRUE(card == 50 || card == 55 || card == 62 || card == 67 || card == 71 || card == 83 ||
              card == 90 || card == 100 || card == 150 || card == 200)
      << "one card's amount besides the floor's 55: " << card;
}
