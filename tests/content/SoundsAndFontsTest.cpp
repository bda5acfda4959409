// The generated sounds and bitmap fonts: real MP3 files of the lengths the game needs, stored so
// that the same sources give the same bytes (constant bit rate, no tags), and chapter fonts that
// hold exactly the glyphs their chapter's lines use, and a guides' font that can name every key.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "tests/support/Headless.h"
#include "widgets/Bindings.h"
#include "widgets/GuideWords.h"

namespace {

using engine::FileUtils;

// Checks the generated audio and bitmap fonts by reading the files back and comparing them with
// what the game's data calls for. The sound tests share two lists of base names: one parses each
// MP3 frame by frame, the other decodes it through SDL_mixer to measure its length. The font tests
// build the set of code points a font should hold from the script or the guide words and compare
// it with the ids in the .fnt file. Each test relies on SetUp having pointed FileUtils at the
// content directory, since paths are relative to it.
class SoundsAndFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::getInstance().setAssetRoot(contentDir());
  }
};

const char* const kMusic[] = {"menu", "game1", "game2", "game3"};
const char* const kEffects[] = {
    "skill_d1", "skill_buff", "skill_d3", "skill_d4", "skill_d5", "skill_t1", "skill_t3",
    "skill_t5", "skill_j1",   "skill_j3", "skill_j4", "skill_j5", "addlife",  "bishou",
    "btn",      "buffed",     "buyed",    "dao",      "ehurt",    "fanpai",   "hhurt",
    "hurt1",    "hurt2",      "jian",     "lose",     "pao",      "skill",    "update",
    "war",      "win"};

// Walks the MPEG audio frames of an MP3 from its first byte to its last. Fails on anything else
// in the file (an ID3 tag at either end) and reports the bit rates met and whether all are mono.
struct Mp3Walk {
  // ok stays false on an early return, so a walk that stops partway never passes.
  bool ok = false, mono = true;
  // Kbit/s values met so far; a constant-rate file leaves exactly one.
  std::set<int> bitrates;
};
// Each header gives its frame's length, which leads to the next header, so a stray byte between
// frames breaks the chain. An empty input ends with ok true but no bit rate, which the caller's
// size check rejects.
Mp3Walk walk(const std::vector<uint8_t>& d) {
  static const int kRatesV1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const int kRatesV2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static const int kHzV1[] = {44100, 48000, 32000};
  Mp3Walk w;
  size_t pos = 0;
  while (pos + 4 <= d.size()) {
    // Eleven set bits mark a frame's start, and layer bits of 01 mean Layer III. An ID3 tag fails
    // here because it begins with letters.
    if (d[pos] != 0xFF || (d[pos + 1] & 0xE0) != 0xE0 || ((d[pos + 1] >> 1) & 3) != 1) return w;
    const bool v1 = (d[pos + 1] >> 3) & 1;
    const int rateIndex = d[pos + 2] >> 4, hzIndex = (d[pos + 2] >> 2) & 3;
    // Rate index 0 states no rate and 15 is invalid, as is sample rate index 3. Rejecting them
    // also keeps the table lookups below in bounds.
    if (rateIndex == 0 || rateIndex == 15 || hzIndex == 3) return w;
    const int kbps = (v1 ? kRatesV1 : kRatesV2)[rateIndex], hz = kHzV1[hzIndex] / (v1 ? 1 : 2);
    w.bitrates.insert(kbps);
    // Channel mode 3 is single channel; one frame of another mode clears the flag for good.
    w.mono = w.mono && ((d[pos + 3] >> 6) & 3) == 3;
    // Length in bytes, with the padding bit adding one. An MPEG-1 frame of 128 kbit/s at 44100 Hz
    // takes 144 * 128000 / 44100 = 417 bytes, or 418 when padded.
    pos += static_cast<size_t>((v1 ? 144 : 72) * kbps * 1000 / hz + ((d[pos + 2] >> 1) & 1));
  }
  // A cut-off last frame carries pos beyond the end, and one to three spare bytes leave it short,
  // so only whole frames give equality.
  w.ok = pos == d.size();
  return w;
}

TEST_F(SoundsAndFontsTest, SoundsAreTaglessConstantRateMp3) {
  std::vector<std::string> names(std::begin(kMusic), std::end(kMusic));
  names.insert(names.end(), std::begin(kEffects), std::end(kEffects));
  for (const std::string& n : names) {
    auto data = FileUtils::getInstance().getFileData("Music/mp3/" + n + ".mp3");
    ASSERT_TRUE(data) << n;
    const Mp3Walk w = walk(*data);
    EXPECT_TRUE(w.ok) << n << ": not MPEG audio frames from end to end";
    EXPECT_EQ(w.bitrates.size(), 1u) << n << ": the bit rate changes";
    EXPECT_TRUE(w.mono) << n;
  }
}

TEST_F(SoundsAndFontsTest, MusicLoopsRunHalfAMinuteAndEffectsAreShort) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
  int hz = 0, channels = 0;
  Uint16 format = 0;
  // Lengths are worked out from the spec the device really opened with, which may differ from the
  // one asked for.
  Mix_QuerySpec(&hz, &format, &channels);
  // Gives -1 when the file is missing or does not decode, which fails the lower bound of either
  // loop.
  auto seconds = [&](const std::string& n) {
    auto data = FileUtils::getInstance().getFileData("Music/mp3/" + n + ".mp3");
    if (!data) return -1.0;
    Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(data->data(), static_cast<int>(data->size())), 1);
    if (!c) return -1.0;
    // Two bytes a sample: at 22050 Hz in mono, 882000 decoded bytes are 20 seconds.
    const double s = c->alen / (2.0 * channels * hz);
    Mix_FreeChunk(c);
    return s;
  };
  for (const char* n : kMusic) {
    const double s = seconds(n);
    EXPECT_GE(s, 20) << n;
    EXPECT_LE(s, 40) << n;
  }
  for (const char* n : kEffects) {
    const double s = seconds(n);
    EXPECT_GT(s, 0.05) << n;
    EXPECT_LE(s, 2.5) << n << " is too long for an effect";
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Decodes UTF-8 into a set, so repeats collapse. Line feeds are left out because they need no
// glyph.
std::set<uint32_t> codePoints(const std::string& s) {
  std::set<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // The bytes C3 A9 give 3, then 3 * 64 + 0x29 = 0xE9.
    uint32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
    for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    if (cp != '\n') out.insert(cp);
    i += len;
  }
  return out;
}

// A font that can't be read gives an empty set, which then fails the comparison in the tests.
std::set<uint32_t> glyphsOf(const std::string& fnt) {
  std::set<uint32_t> out;
  auto text = FileUtils::getInstance().getStringFromFile(fnt);
  if (!text) return out;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);) {
    // The prefix is eight characters long, and stoul stops at the first non-digit after the id.
    if (line.rfind("char id=", 0) == 0) out.insert(static_cast<uint32_t>(std::stoul(line.substr(8))));
  }
  return out;
}

TEST_F(SoundsAndFontsTest, EachFontHoldsExactlyTheGlyphsOfItsLines) {
  auto text = FileUtils::getInstance().getStringFromFile("Xml/juqing.json");
  ASSERT_TRUE(text);
  Json::Value script;
  std::istringstream in(*text);
  Json::CharReaderBuilder b;
  ASSERT_TRUE(Json::parseFromStream(b, in, &script, nullptr));
  // Chapters by level: 0..2, 3..8, 9..14, 15..20, 21..26, 27..31, 32 on. Space is always there.
  const int lastLevel[7] = {2, 8, 14, 20, 26, 31, 1000};
  std::vector<std::set<uint32_t>> want(7, {' '});
  std::set<uint32_t> names{' '};
  for (Json::ArrayIndex level = 0; level < script["levels"].size(); ++level) {
    // Takes the first chapter whose last level is not below this one: level 9 is past 2 and 8 but
    // not 14, so chapter index 2, which is juqing3.fnt.
    int chapter = 0;
    while (static_cast<int>(level) > lastLevel[chapter]) ++chapter;
    for (const Json::Value& line : script["levels"][level]) {
      const auto cps = codePoints(line["text"].asString());
      want[chapter].insert(cps.begin(), cps.end());
    }
  }
  for (const Json::Value& s : script["speakers"]) {
    const auto cps = codePoints(s["name"].asString());
    names.insert(cps.begin(), cps.end());
  }
  for (int c = 0; c < 7; ++c) {
    const std::string fnt = "Font/juqing" + std::to_string(c + 1) + ".fnt";
    // Set equality fails on a surplus glyph as well as on a missing one.
    EXPECT_EQ(glyphsOf(fnt), want[c]) << fnt;
  }
  EXPECT_EQ(glyphsOf("Font/mingzi.fnt"), names);
}

// The guides' font: their words and printable ASCII, so whatever key or pad button a control is
// bound to, its name is drawn.
TEST_F(SoundsAndFontsTest, TheGuideFontHoldsTheGuidesWordsAndEveryKeysName) {
  const std::set<uint32_t> glyphs = glyphsOf(guide::kFont);
  std::set<uint32_t> want;
  for (uint32_t c = 0x20; c < 0x7F; ++c) want.insert(c);
  for (const char* words : guide::kAllWords) {
    const auto cps = codePoints(words);
    want.insert(cps.begin(), cps.end());
  }
  EXPECT_EQ(glyphs, want);
  std::vector<std::string> names;
  // Walks the enum by number, so Num9 has to stay the last key; one added after it would go
  // unchecked. The same holds for RightTrigger below.
  for (int k = 0; k <= static_cast<int>(engine::Key::Num9); ++k) {
    names.emplace_back(keyCapName(static_cast<engine::Key>(k)));
  }
  for (int b = 0; b <= static_cast<int>(engine::PadButton::RightTrigger); ++b) {
    names.emplace_back(padButtonCapName(static_cast<engine::PadButton>(b)));
  }
  for (const std::string& name : names) {
    for (uint32_t cp : codePoints(name)) EXPECT_EQ(glyphs.count(cp), 1u) << name;
  }
}

}  // namespace
