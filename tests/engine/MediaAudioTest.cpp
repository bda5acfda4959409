// Audio through the silent and the SDL_mixer backends, and the message box, headless.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/media/Audio.h"
#include "engine/media/MessageBox.h"
#include "tests/support/GfxFixtures.h"

using namespace engine;

namespace {

// One second of 8-bit mono silence at 8 kHz.
std::string wav() {
  // Writes a 32-bit number low byte first, as RIFF wants it. 8000 is 0x1F40, so it becomes the
  // bytes 40 1F 00 00. The braces build the string from four characters, so zero bytes stay in it;
  // a C string would end at the first of them.
  auto u32 = [](uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  auto u16 = [](uint16_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
  };
  const uint32_t samples = 8000;
  // The 36 counts what follows the RIFF size field besides the samples: 4 bytes of WAVE, 24 of the
  // fmt chunk and 8 of the data chunk's head. Sample rate and byte rate are both 8000 because a
  // mono 8-bit frame is one byte. Samples of this width are unsigned, so silence is the middle
  // value 0x80, not zero.
  return "RIFF" + u32(36 + samples) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(8000) +
         u32(8000) + u16(1) + u16(8) + "data" + u32(samples) + std::string(samples, '\x80');
}

class AudioTest : public AssetDirTest {
 protected:
  void SetUp() override {
    AssetDirTest::SetUp();
    for (const char* name : {"Music/mp3/menu.mp3", "Music/mp3/btn.mp3"}) writeText(name, "mp3");
  }
  Audio& audio = Audio::getInstance();
};

TEST_F(AudioTest, SilentBackendRecordsEveryCallWithClampedVolumes) {
  audio.preloadBackgroundMusic("Music/mp3/menu.mp3");
  audio.playBackgroundMusic("Music/mp3/menu.mp3", true);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  audio.pauseBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  audio.resumeBackgroundMusic();
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  audio.setBackgroundMusicVolume(10.0f);  // the game turns music "on" with 10
  audio.setEffectsVolume(-0.5f);
  audio.preloadEffect("Music/mp3/btn.mp3");
  // A play that started returns an id other than 0; 0 is kept for a sound that could not be
  // played.
  EXPECT_NE(audio.playEffect("Music/mp3/btn.mp3"), 0u);
  audio.pauseAllEffects();
  audio.resumeAllEffects();
  audio.stopAllEffects();
  audio.stopBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());

  // The getters give the clamped values: 10 came down to 1 and -0.5 came up to 0.
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.0f);
  // The pointer is null for a backend that does not record, so it is checked before the list is
  // read through it.
  const std::vector<AudioCall>* calls = audio.recordedCalls();
  ASSERT_NE(calls, nullptr);
  struct Want {
    const char* op;
    const char* path;
    bool loop;
    float volume;
  };
  // One entry for each call above, in the same order. The isBackgroundMusicPlaying questions leave
  // no entry, and the volumes are recorded after clamping.
  const Want want[] = {
      {"preloadMusic", "Music/mp3/menu.mp3", false, 0},
      {"playMusic", "Music/mp3/menu.mp3", true, 0},
      {"pauseMusic", "", false, 0},
      {"resumeMusic", "", false, 0},
      {"musicVolume", "", false, 1.0f},
      {"effectsVolume", "", false, 0.0f},
      {"preloadEffect", "Music/mp3/btn.mp3", false, 0},
      {"playEffect", "Music/mp3/btn.mp3", false, 0},
      {"pauseAllEffects", "", false, 0},
      {"resumeAllEffects", "", false, 0},
      {"stopAllEffects", "", false, 0},
      {"stopMusic", "", false, 0},
  };
  // An assert, not an expect: with more calls than wanted entries the loop below would read past
  // the end of the array.
  ASSERT_EQ(calls->size(), std::size(want));
  for (size_t i = 0; i < calls->size(); ++i) {
    EXPECT_EQ((*calls)[i].op, want[i].op) << i;
    EXPECT_EQ((*calls)[i].path, want[i].path) << i;
    EXPECT_EQ((*calls)[i].loop, want[i].loop) << i;
    EXPECT_FLOAT_EQ((*calls)[i].volume, want[i].volume) << i;
  }
  EXPECT_EQ(missingCount(MissingKind::Sound), 0);
  audio.clearRecordedCalls();
  EXPECT_TRUE(audio.recordedCalls()->empty());
}

TEST_F(AudioTest, ThePlayersLevelScalesWhatTheGameAsksAndTheGameKeepsItsMeaning) {
  audio.setBackend(createSilentAudioBackend());
  // Later calls overwrite earlier ones, so the newest volume wins. The -1 lies outside the clamped
  // range and shows that no such call was recorded.
  auto lastHeard = [&](const char* op) {
    float v = -1;
    for (const AudioCall& c : *audio.recordedCalls()) {
      if (c.op == op) v = c.volume;
    }
    return v;
  };
  // {the game's own call, the player's level, what the mixer hears, what the game reads back}
  struct Case {
    // The level heard is the clamped request times the clamped scale: 10 becomes 1, and 1 x 0.5
    // gives 0.5. Reading back gives the clamped request without the scale, so 0.5 scaled by 0.4 is
    // heard as 0.2 but still read as 0.5.
    float asked, scale, heard, readBack;
  };
  const Case cases[] = {
      {10.0f, 0.5f, 0.5f, 1.0f},  // the switch on, the slider half way
      {0.0f, 0.5f, 0.0f, 0.0f},   // the switch off is silence whatever the slider
      {0.5f, 0.4f, 0.2f, 0.5f},   // a game's own level is scaled, not replaced
      {1.0f, 3.0f, 1.0f, 1.0f},   // a level past the end is the end
  };
  for (const Case& c : cases) {
    // Music gets its scale before the volume and effects get theirs after it, so both orders of
    // the two calls must end at the same level.
    audio.setMusicScale(c.scale);
    audio.setBackgroundMusicVolume(c.asked);
    EXPECT_FLOAT_EQ(lastHeard("musicVolume"), c.heard) << c.asked << " x " << c.scale;
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.readBack);
    audio.setEffectsVolume(c.asked);
    audio.setEffectsScale(c.scale);  // the level moved after the game's call: heard at once
    EXPECT_FLOAT_EQ(lastHeard("effectsVolume"), c.heard) << c.asked << " x " << c.scale;
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.readBack);
  }
  // The last case left both scales at the top end by way of 3.0; a fresh backend also keeps them
  // from reaching later tests through the shared Audio instance.
  audio.setBackend(createSilentAudioBackend());
  EXPECT_FLOAT_EQ(audio.getMusicScale(), 1.0f) << "a new backend starts at full";
}

TEST_F(AudioTest, MissingSoundIsSilentAndLoggedOnce) {
  std::vector<std::string> lines;
  // The sink holds a reference to the local list, so it has to be taken off again before the test
  // returns.
  setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  audio.preloadEffect("Music/mp3/none.mp3");
  EXPECT_EQ(audio.playEffect("Music/mp3/none.mp3"), 0u);
  EXPECT_EQ(audio.playEffect("Music/mp3/none.mp3"), 0u);
  audio.playBackgroundMusic("Music/mp3/nomusic.mp3", true);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  setLogSink(nullptr);

  // Counted by path, not by call: none.mp3 is asked for three times and nomusic.mp3 once, which
  // makes 2.
  EXPECT_EQ(missingCount(MissingKind::Sound), 2);
  int mentions = 0;
  for (const std::string& l : lines) mentions += l.find("none.mp3") != std::string::npos;
  EXPECT_EQ(mentions, 1);
  EXPECT_EQ(audio.recordedCalls()->size(), 4u);  // recorded all the same
}

TEST_F(AudioTest, MixerBackendPlaysEffectsAndTakesClampedVolumes) {
  // The last argument 0 keeps a driver that the environment has already chosen.
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a real device in tests
  std::unique_ptr<AudioBackend> mixer = createMixerAudioBackend();
  if (!mixer) GTEST_SKIP() << "no audio device, not even the dummy one";
  audio.setBackend(std::move(mixer));
  EXPECT_EQ(audio.recordedCalls(), nullptr);

  writeText("Music/tone.wav", wav());
  writeText("Music/bad.mp3", "not a sound at all");
  audio.setBackgroundMusicVolume(3.0f);
  // An argument of -1 asks for the volume without changing it. SDL_mixer's full volume is 128, so
  // 0.5 below gives 64 and 0.25 gives 32.
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  audio.setBackgroundMusicVolume(0.5f);
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  audio.setEffectsVolume(0.25f);
  EXPECT_EQ(Mix_Volume(-1, -1), 32);

  // Looping keeps the one-second tone from ending by itself, so the counts of playing channels
  // below change only through stopEffect.
  const unsigned int id = audio.playEffect("Music/tone.wav", true);  // loops until stopped
  EXPECT_NE(id, 0u);
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio.stopEffect(id + 1);  // another play's id leaves it alone
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio.stopEffect(id);
  EXPECT_EQ(Mix_Playing(-1), 0);

  // This file exists but cannot be decoded. It counts as one missing sound however often it is
  // played; with the absent none.mp3 that makes 2.
  EXPECT_EQ(audio.playEffect("Music/bad.mp3"), 0u);
  EXPECT_EQ(audio.playEffect("Music/bad.mp3"), 0u);
  audio.playBackgroundMusic("Music/none.mp3");
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  EXPECT_EQ(missingCount(MissingKind::Sound), 2);
  audio.setBackend(createSilentAudioBackend());
  EXPECT_NE(audio.recordedCalls(), nullptr);
}

TEST(MessageBoxTest, HeadlessAlertIsLoggedAndRecorded) {
  // The recorded boxes outlive a single test, so the list is emptied before and after.
  clearRecordedMessageBoxes();
  std::vector<std::string> lines;
  setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  MessageBox("已持有请不要重复购买", "提示");
  setLogSink(nullptr);
  ASSERT_EQ(recordedMessageBoxes().size(), 1u);
  EXPECT_EQ(recordedMessageBoxes()[0].text, "已持有请不要重复购买");
  EXPECT_EQ(recordedMessageBoxes()[0].title, "提示");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("已持有请不要重复购买"), std::string::npos);
  clearRecordedMessageBoxes();
}

}  // namespace
