// Data's construction and shared services: scale fields, music, shake, the daily check.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/media/Audio.h"
#include "tests/game/DataFixture.h"

namespace {

TEST_F(DataTest, ScaleFieldsFollowTheFrame) {
  struct Case {
    engine::Size frame;
    float scaleMax, scaleMin, scale, offsetX, offsetY, width, height;
  };
  // The two ratios are frame width over 1136 and frame height over 800. For 1280x720 they are
  // 1.12676 and 0.9: scaleMax takes the larger, scaleMin the smaller, and scale their mean,
  // 1.01338. The offsets centre the design area at scaleMax, so offsetY is (720 - 800 * 1.12676) /
  // 2, about -90.7, while the width fits exactly and offsetX is 0.
  const Case cases[] = {
      {{1136, 800}, 1, 1, 1, 0, 0, 1136, 800},
      {{1280, 720}, 1.12676f, 0.9f, 1.01338f, 0, -90.7042f, 1280, 720},
      {{568, 400}, 0.5f, 0.5f, 0.5f, 0, 0, 568, 400},
      // A frame with no area lays out for the design size instead of collapsing to scale 0.
      {{0, 0}, 1, 1, 1, 0, 0, 1136, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
    engine::Director::getInstance()->setFrameSize(c.frame);
    // The frame has to be set before the object is built again, since the fields are expected to
    // match the frame found at construction. Without the reset, sharedData would hand back the
    // object laid out for the previous case.
    Data::resetForTests();
    Data* d = Data::sharedData();
    EXPECT_EQ(d->scaleBase, 1.0f);
    EXPECT_NEAR(d->scaleMax, c.scaleMax, 1e-4);
    EXPECT_NEAR(d->scaleMin, c.scaleMin, 1e-4);
    EXPECT_NEAR(d->scale, c.scale, 1e-4);
    EXPECT_EQ(d->offsetX, c.offsetX);
    EXPECT_NEAR(d->offsetY, c.offsetY, 1e-3);
    EXPECT_EQ(d->visibleWidth, c.width);
    EXPECT_EQ(d->visibleHeight, c.height);
  }
}

TEST_F(DataTest, ConstructionLogsTheFrameAndScales) {
  std::vector<std::string> lines;
  // The sink is in place before the first sharedData call, because the lines are written during
  // construction. It refers to the local vector, so it is removed again before the test ends.
  engine::setLogSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
  Data::sharedData();
  engine::setLogSink(nullptr);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "GLW=1136.000000,GLH=800.000000,SW=1136.000000,SH=800.000000"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "scale=1.000000,scale=1.000000,scale=1.000000,x=0.000000,y=0.000000"),
            lines.end());
}

TEST_F(DataTest, MusicAndEffectsHonourTheSettings) {
  struct Case {
    bool music, effects, background;
    std::vector<std::string> calls;  // op:path
  };
  // The background flag chooses between music and a one-off effect, and each has its own setting:
  // isMusic governs the first, isPool the second. The last case shows that an effect still plays
  // with music off. New music stops the old track before it starts.
  const Case cases[] = {
      {true, true, true, {"stopMusic:", "playMusic:Music/mp3/x.mp3"}},
      {false, true, true, {}},  // the music playing now is not stopped either
      {true, true, false, {"playEffect:Music/mp3/x.mp3"}},
      {true, false, false, {}},
      {false, true, false, {"playEffect:Music/mp3/x.mp3"}},
  };
  Data* d = Data::sharedData();
  engine::Audio& audio = engine::Audio::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.music << c.effects << c.background);
    d->isMusic = c.music;
    d->isPool = c.effects;
    audio.clearRecordedCalls();
    d->toPlayMusic("Music/mp3/x.mp3", c.background);
    std::vector<std::string> calls;
    for (const engine::AudioCall& call : *audio.recordedCalls()) {
      calls.push_back(call.op + ":" + call.path);
      // Only music loops; an effect or a stop must be recorded without the loop flag.
      EXPECT_EQ(call.loop, call.op == "playMusic") << call.op;
    }
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(DataTest, MusicOffKeepsItPlayingSilently) {
  writeAsset("Music/mp3/menu.mp3", "a sound");  // the silent backend plays what exists
  Data* d = Data::sharedData();
  engine::Audio& audio = engine::Audio::getInstance();
  d->toPlayMusic("Music/mp3/menu.mp3", true);
  ASSERT_TRUE(audio.isBackgroundMusicPlaying());
  // Drops the calls made by starting the track, so the loop below sees only what the settings
  // themselves caused.
  audio.clearRecordedCalls();

  // Turning music off only sets the volume to 0. The track goes on running, so turning it back on
  // needs no restart and no memory of which file was playing.
  d->setMusic(false);
  EXPECT_FALSE(d->isMusic);
  EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
  d->setMusic(true);
  EXPECT_EQ(audio.getBackgroundMusicVolume(), 1.0f);  // the 10.0 asked for, clamped
  for (const engine::AudioCall& call : *audio.recordedCalls()) {
    EXPECT_NE(call.op, "stopMusic");
    EXPECT_NE(call.op, "playMusic");
  }
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());

  d->setPool(false);
  EXPECT_FALSE(d->isPool);
  EXPECT_EQ(audio.getEffectsVolume(), 0.0f);
  d->setPool(true);
  EXPECT_EQ(audio.getEffectsVolume(), 1.0f);
}

// Amplitude the shake takes from a draw r.
float amplitudeFor(uint32_t r) {
  // Widened before the sign is changed, because the negative of the smallest int does not fit an
  // int. For example, r = 4294967289 becomes -7, then 7, and 7 % 5 = 2 picks the amplitude 5.
  const long long v = static_cast<int>(r);
  static constexpr float kAmplitudes[] = {2, 3, 5, 7, 11};
  return kAmplitudes[(v < 0 ? -v : v) % 5];
}

TEST_F(DataTest, ShakeOffStillDrawsItsRandomNumber) {
  Data* d = Data::sharedData();
  engine::Scene* scene = runLayer(engine::Layer::create());
  d->isVibration = false;
  engine::seedRandom(5);
  d->toVibration();
  engine::Random32 reference(5);
  // Skips the one number the disabled shake must have drawn. If toVibration returned without
  // drawing, getRand would give the first number of the seed instead of the second, and the random
  // sequence would depend on the setting.
  reference.next();
  EXPECT_EQ(static_cast<uint32_t>(d->getRand()), reference.next());
  EXPECT_EQ(scene->numberOfRunningActions(), 0u);
}

TEST_F(DataTest, ShakeMovesTheSceneAndPutsItBack) {
  Data* d = Data::sharedData();
  engine::Scene* scene = runLayer(engine::Layer::create());
  engine::seedRandom(5);
  // A separate generator with the same seed foretells the draw without using up a number of the
  // shared one.
  const float a = amplitudeFor(engine::Random32(5).next());
  d->toVibration();
  // The extremes start from the resting values, position 0 and scale 1, and the 30 frames have to
  // cover the whole shake for the checks of the final position to hold.
  float highest = 0, lowest = 0, biggest = 1;
  for (int frame = 0; frame < 30; ++frame) {
    step();
    highest = std::max(highest, scene->getPosition().y);
    lowest = std::min(lowest, scene->getPosition().y);
    biggest = std::max(biggest, scene->getScale());
  }
  EXPECT_FLOAT_EQ(highest, a * d->scale);
  EXPECT_FLOAT_EQ(lowest, -a * d->scale);
  EXPECT_FLOAT_EQ(biggest, 1.02f);
  EXPECT_EQ(scene->getPosition().x, 0.0f);
  EXPECT_EQ(scene->getPosition().y, 0.0f);
  EXPECT_EQ(scene->getScale(), 1.0f);
}

TEST_F(DataTest, ShakesOneOverAnotherEndAtRest) {
  Data* d = Data::sharedData();
  engine::Scene* scene = runLayer(engine::Layer::create());
  // The uneven gaps let a new shake begin while the scene may still be displaced by the last one.
  // A shake that took the displaced position for its resting place would leave the scene off
  // centre at the end.
  for (int frames : {2, 4, 5, 7, 9}) {
    d->toVibration();
    step(frames);
  }
  step(30);
  EXPECT_EQ(scene->getPosition().x, 0.0f);
  EXPECT_EQ(scene->getPosition().y, 0.0f);
  EXPECT_EQ(scene->getScale(), 1.0f);
}

struct DayCase {
  const char* what;
  CalendarDate stored;
  int storedCount;
  CalendarDate today;
  // What isTime should return. It is true only when today is later than the stored date, so a
  // clock set back gives false and leaves the stored date alone.
  bool newDay;
  int count;  // day_count afterwards
};

TEST_F(DataTest, TheDailyCheckCountsCalendarDays) {
  // The count grows by one only when today directly follows the stored date, and a longer gap
  // starts it again at 1. That is why February 28 to March 1 continues the streak in 2013 but
  // breaks it in 2012, where the 29th lies between.
  const DayCase cases[] = {
      {"same day", {2013, 11, 18}, 3, {2013, 11, 18}, false, 3},
      {"next day", {2013, 11, 18}, 3, {2013, 11, 19}, true, 4},
      {"month end", {2013, 1, 31}, 2, {2013, 2, 1}, true, 3},
      {"february end, common year", {2013, 2, 28}, 2, {2013, 3, 1}, true, 3},
      {"february 28 to march 1 skips the 29th", {2012, 2, 28}, 2, {2012, 3, 1}, true, 1},
      {"leap day", {2012, 2, 29}, 2, {2012, 3, 1}, true, 3},
      {"year end", {2013, 12, 31}, 4, {2014, 1, 1}, true, 5},
      {"a day missed", {2013, 11, 18}, 3, {2013, 11, 20}, true, 1},
      {"same day of the next month", {2013, 11, 18}, 3, {2013, 12, 18}, true, 1},
      {"clock set back a day", {2013, 11, 18}, 3, {2013, 11, 17}, false, 3},
      {"clock set back to an earlier year's later month",
       {2013, 11, 18},
       3,
       {2012, 12, 25},
       false,
       3},
      {"clock set back to an earlier month's later day",
       {2013, 11, 18},
       3,
       {2013, 10, 30},
       false,
       3},
  };
  Data* d = Data::sharedData();
  for (const DayCase& c : cases) {
    SCOPED_TRACE(c.what);
    d->day_year = c.stored.year;
    d->day_mon = c.stored.month;
    d->day_day = c.stored.day;
    d->day_count = c.storedCount;
    // The index, the task flag and the enemy count start at values a new day would change, so a
    // reset that is missing or comes on the wrong day shows.
    d->day_index = 2;
    d->isTask = false;
    d->ach_enemycount = 40;
    Data::setCalendar([&c] { return c.today; });

    EXPECT_EQ(d->isTime(), c.newDay);
    EXPECT_EQ(d->day_count, c.count);
    EXPECT_EQ(d->day_index, c.newDay && c.count == 1 ? 0 : 2);
    EXPECT_EQ(d->isTask, c.newDay);
    EXPECT_EQ(d->ach_enemycount, c.newDay ? 0 : 40);
    const CalendarDate expected = c.newDay ? c.today : c.stored;
    EXPECT_EQ(d->day_year, expected.year);
    EXPECT_EQ(d->day_mon, expected.month);
    EXPECT_EQ(d->day_day, expected.day);
    // Asking again the same day changes nothing.
    EXPECT_FALSE(d->isTime());
    EXPECT_EQ(d->day_count, c.count);
  }
}

TEST_F(DataTest, TheStreakRunsToFiveThenStartsAgain) {
  Data* d = Data::sharedData();
  d->day_year = 2013;
  d->day_mon = 1;
  d->day_day = 28;
  d->day_count = 1;
  d->day_index = 4;
  // The calendar function refers to this variable, so assigning to it in the loop moves the clock
  // forward a day.
  CalendarDate today{2013, 1, 28};
  Data::setCalendar([&today] { return today; });
  const CalendarDate days[] = {{2013, 1, 29}, {2013, 1, 30}, {2013, 1, 31},
                               {2013, 2, 1},  {2013, 2, 2},  {2013, 2, 3}};
  std::vector<int> counts;
  for (const CalendarDate& day : days) {
    today = day;
    EXPECT_TRUE(d->isTime());
    counts.push_back(d->day_count);
    if (d->day_count == 1) {
      EXPECT_EQ(d->day_index, 0);
    }
  }
  // The days run across the end of January without a break. The fourth brings the count to 5, the
  // fifth wraps it to 1 and sets day_index to 0, and the sixth goes on to 2.
  EXPECT_EQ(counts, (std::vector<int>{2, 3, 4, 5, 1, 2}));
}

}  // namespace
