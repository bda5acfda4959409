// Bitmap-font labels and particle systems, from fixtures written into a temporary asset root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Missing.h"
#include "engine/core/Layer.h"
#include "engine/media/LabelBMFont.h"
#include "engine/media/ParticleSystem.h"
#include "tests/support/GfxFixtures.h"

using namespace engine;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// Allows 2 steps of difference per channel for rounding in tinting and blending. Alpha is not
// compared.
void expectColour(Color4B got, Color4B want, const std::string& where) {
  EXPECT_NEAR(got.r, want.r, 2) << where;
  EXPECT_NEAR(got.g, want.g, 2) << where;
  EXPECT_NEAR(got.b, want.b, 2) << where;
}

// 'A' is red, 'B' green, ' ' has no picture; "AB" kerns by -2; 'Z' is not in the font.
const char* kFont =
    "info face=\"Test\" size=16 bold=0\r\n"
    "common lineHeight=20 base=16 scaleW=32 scaleH=16 pages=1\r\n"
    "page id=0 file=\"t.png\"\r\n"
    "chars count=3\r\n"
    "char id=65 x=0  y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=11 page=0\r\n"
    "char id=66 x=16 y=0 width=8  height=14 xoffset=0 yoffset=0 xadvance=9  page=0\r\n"
    "char id=32 x=0  y=0 width=0  height=0  xoffset=0 yoffset=0 xadvance=5  page=0\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=66 amount=-2\r\n";

class LabelTest : public AssetDirTest {
 protected:
  void SetUp() override {
    AssetDirTest::SetUp();
    writeText("Font/t.fnt", kFont);
    // The left half of the page is red and the right half green. A is cut from x 0 to 10 and B
    // from 16 to 24, so the colour on screen tells which glyph's picture was drawn.
    writePicture("Font/t.png", 32, 16, [](int x, int) { return x < 16 ? kRed : kGreen; });
  }
};

TEST_F(LabelTest, LaysOutLinesKerningAndSkipsMissingGlyphs) {
  struct Case {
    const char* text;
    float width, height;
    size_t glyphs;
    int missing;
  };
  // First row: line one is 11 - 2 + 9 = 18 wide, line two 11 + 5 = 16 because Z adds nothing, and
  // two lines of 20 make 40. Only A, B and A leave glyphs.
  const Case cases[] = {
      {"AB\nA Z", 18, 40, 3, 1},  // kerned "AB" is the widest line; the space only advances
      {"", 0, 0, 0, 0},
      {"B", 9, 20, 1, 0},
      {"A\n", 11, 40, 1, 0},          // a trailing break still opens a line
      {"\xE4\xB8\xAD", 0, 20, 0, 1},  // U+4E2D, not in the font
      {"A\xFF", 11, 20, 1, 1},        // a damaged byte counts as U+FFFD
  };
  for (const Case& c : cases) {
    // A missing character is counted once per font, so without the reset a character already seen
    // in an earlier row would not show up in a later one.
    resetMissingCounts();
    LabelBMFont* label = LabelBMFont::create(c.text, "Font/t.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(c.width, c.height)) << c.text;
    EXPECT_EQ(label->glyphs().size(), c.glyphs) << c.text;
    EXPECT_EQ(missingCount(MissingKind::Glyph), c.missing) << c.text;
  }

  LabelBMFont* label = LabelBMFont::create("AB\nA", "Font/t.fnt");
  ASSERT_EQ(label->glyphs().size(), 3u);
  // Glyph places are measured from the block's bottom left corner, y upwards. The block is 40
  // high, so the first A sits at 40 - 2 - 12 = 26, and on the second line, whose top is at 20, at
  // 20 - 2 - 12 = 6. B starts at 11 - 2 = 9.
  EXPECT_EQ(label->glyphs()[0].rect, Rect(1, 26, 10, 12));  // top line: y from the block's top
  EXPECT_EQ(label->glyphs()[1].rect, Rect(9, 26, 8, 14));   // kerned 2 to the left
  EXPECT_EQ(label->glyphs()[2].rect, Rect(1, 6, 10, 12));
  EXPECT_EQ(label->getAnchorPoint(), Point(0.5f, 0.5f));

  // A new string replaces the whole layout, so the three old glyphs and the second line must be
  // gone.
  label->setString("B");
  EXPECT_EQ(label->getString(), "B");
  EXPECT_EQ(label->getContentSize(), Size(9, 20));
  EXPECT_EQ(label->glyphs().size(), 1u);
}

TEST_F(LabelTest, MissingGlyphIsCountedOncePerFontAndCharacter) {
  LabelBMFont* label = LabelBMFont::create("AZ", "Font/t.fnt");
  label->setString("ZZ B");
  LabelBMFont::create("Z", "Font/t.fnt");
  // Z is met four times, in two labels, yet counts as 1: the count is kept per font and character
  // and not per label.
  EXPECT_EQ(missingCount(MissingKind::Glyph), 1);
  // Of "ZZ B" only B leaves a glyph; the space is in the font but has no picture.
  EXPECT_EQ(label->glyphs().size(), 1u);
}

TEST_F(LabelTest, MissingFontGivesAnEmptyLabelAndCountsItsGlyphs) {
  LabelBMFont* label = LabelBMFont::create("AB", "Font/none.fnt");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getContentSize(), Size(0, 0));
  // Both characters were already counted when the label was created, so the longer text adds
  // nothing and the count stays at 2.
  label->setString("ABA\nB");
  EXPECT_EQ(missingCount(MissingKind::Glyph), 2);  // Font/none.fnt:U+0041 and U+0042

  writeText("Font/bad.fnt", "this is not a font\n");
  // A file that exists but cannot be read as a font also gives a usable, empty label. Its A is
  // counted under its own font name, which takes the total from 2 to 3.
  EXPECT_EQ(LabelBMFont::create("A", "Font/bad.fnt")->glyphs().size(), 0u);
  EXPECT_EQ(missingCount(MissingKind::Glyph), 3);
  Layer* layer = Layer::create();
  layer->addChild(label);
  runLayer(layer);
  step(2);  // draws nothing, and does not crash
}

TEST_F(LabelTest, NumbersThatAreNotFiniteOrOutOfRangeSkipTheirLine) {
  // Each damaged line has one bad number: a picture place, two character codes and a kerning
  // amount. The last pair, 66 and 66, is the one that "ABB" would really use if its amount were
  // accepted.
  writeText("Font/odd.fnt",
            "common lineHeight=20\n"
            "page id=0 file=\"t.png\"\n"
            "char id=65 x=nan y=0 width=10 height=12 xadvance=11\n"
            "char id=66 x=16 y=0 width=8 height=14 xadvance=9\n"
            "kerning first=1e20 second=66 amount=-2\n"
            "kerning first=inf second=66 amount=-2\n"
            "kerning first=66 second=66 amount=nan\n");
  LabelBMFont* label = LabelBMFont::create("ABB", "Font/odd.fnt");
  EXPECT_EQ(missingCount(MissingKind::Glyph), 1);  // A, whose picture place is not a number
  ASSERT_EQ(label->glyphs().size(), 2u);
  // A takes no room, so the width is 9 + 9 = 18.
  EXPECT_EQ(label->getContentSize(), Size(18, 20));  // no kerning survived
}

// Sizes near the float limit would add up to an infinite label with glyphs at NaN.
TEST_F(LabelTest, NumbersBeyondAnyFontAreDamagedToo) {
  // Two advances or two line heights of 3e38 would pass the largest float, about 3.4e38.
  writeText("Font/huge.fnt",
            "common lineHeight=3e38\n"
            "page id=0 file=\"t.png\"\n"
            "char id=65 x=0 y=0 width=10 height=12 xadvance=3e38\n"
            "char id=66 x=16 y=0 width=8 height=14 xadvance=9\n"
            "char id=67 x=16 y=0 width=8e30 height=14 xadvance=9\n");
  // A stays in the font and loses only its advance, while C is dropped as a whole. The first line
  // is therefore 0 wide and the second 9 + 9 = 18; two lines of B's height, 14 each, make 28.
  LabelBMFont* label = LabelBMFont::create("AA\nBBC", "Font/huge.fnt");
  EXPECT_EQ(missingCount(MissingKind::Glyph), 1);  // C, whose width is no width
  // No line height: the tallest glyph's; A advances by nothing.
  EXPECT_EQ(label->getContentSize(), Size(18, 28));
}

TEST_F(LabelTest, DrawsGlyphsFromTheirPageTintedByColourAndOpacity) {
  struct Case {
    Color3B colour;
    uint8_t opacity;
    Color4B a, b;  // what 'A' and 'B' show
  };
  // The tint multiplies per channel: red 128 halves A but leaves B alone, whose picture has no
  // red. Opacity 128 over the black background brings 255 down to about 128.
  const Case cases[] = {
      {{255, 255, 255}, 255, kRed, kGreen},
      {{128, 255, 255}, 255, {128, 0, 0, 255}, kGreen},
      {{255, 255, 255}, 128, {128, 0, 0, 255}, {0, 128, 0, 255}},
      {{255, 255, 255}, 0, kBlack, kBlack},
  };
  Layer* layer = Layer::create();
  LabelBMFont* label = LabelBMFont::create("AB\nA", "Font/t.fnt");
  label->setPosition(200, 200);  // centred: the 18 x 40 block starts at (191, 180)
  layer->addChild(label);
  runLayer(layer);
  for (const Case& c : cases) {
    // Both values stay on the label from one row to the next, so each row sets both.
    label->setColor(c.colour);
    label->setOpacity(c.opacity);
    step();
    const std::string what = "opacity " + std::to_string(c.opacity);
    // With the block at (191, 180) the top A covers x 192 to 202 and y 206 to 218. B covers x 200
    // to 208 and overlaps it, so B is read at 206, past A's right edge. The bottom A ends at y
    // 198, which leaves 202 in the gap.
    expectColour(screenshotPixel(196, 212), c.a, "top A, " + what);
    expectColour(screenshotPixel(206, 215), c.b, "B, " + what);
    expectColour(screenshotPixel(196, 192), c.a, "bottom A, " + what);
    expectColour(screenshotPixel(196, 202), kBlack, "between the lines, " + what);
  }
}

// ---- particles ------------------------------------------------------------------------------

// 40 particles a second (20 over a life of 0.5 s), straight up at 100 px/s, 8 px, white.
std::string emitter(const std::string& extra = {}, const std::string& texture = "spark.png") {
  auto real = [](const char* key, double v) {
    return "<key>" + std::string(key) + "</key><real>" + std::to_string(v) + "</real>\n";
  };
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
  xml += real("maxParticles", 20) + real("particleLifespan", 0.5) +
         real("particleLifespanVariance", 0) + real("angle", 90) + real("angleVariance", 0) +
         real("speed", 100) + real("speedVariance", 0) + real("gravityx", 0) + real("gravityy", 0) +
         real("startParticleSize", 8) + real("finishParticleSize", 8);
  // Start and finish colours are alike, so a particle is opaque white at whatever age a pixel is
  // read.
  for (const char* c : {"Red", "Green", "Blue", "Alpha"}) {
    xml += real(("startColor" + std::string(c)).c_str(), 1);
    xml += real(("finishColor" + std::string(c)).c_str(), 1);
  }
  xml +=
      "<key>emitterType</key><integer>0</integer>\n"
      "<key>blendFuncSource</key><integer>770</integer>\n"
      "<key>blendFuncDestination</key><integer>771</integer>\n"
      "<key>textureFileName</key><string>" +
      texture + "</string>\n";
  return xml + extra + "</dict></plist>\n";
}

// Gives each test a running layer, so an emitter added later through start() is updated and drawn
// by step().
class ParticleTest : public AssetDirTest {
 protected:
  void SetUp() override {
    AssetDirTest::SetUp();
    // The plists name just "spark.png", and the picture is put in the same folder as they are.
    writePicture("Xml/spark.png", 8, 8, Color4B{255, 255, 255, 255});
    layer_ = Layer::create();
    runLayer(layer_);
  }
  // ASSERT macros work only in functions that return void, so this reports a null with EXPECT and
  // returns it; the caller has to assert before using the pointer.
  ParticleSystem* start(const std::string& plist, Point at = {300, 300}) {
    ParticleSystem* ps = ParticleSystem::create(plist);
    EXPECT_NE(ps, nullptr);
    if (ps == nullptr) return nullptr;
    ps->setPosition(at);
    layer_->addChild(ps);
    return ps;
  }
  Layer* layer_ = nullptr;
};

TEST_F(ParticleTest, EmitsUpToItsCapAndDiesOutAfterStopSystem) {
  writeText("Xml/fire.plist", emitter("<key>duration</key><real>-1</real>\n"));
  ParticleSystem* ps = start("Xml/fire.plist");
  ASSERT_NE(ps, nullptr);
  // The rate is derived from the cap and the life: 20 / 0.5 = 40 a second.
  EXPECT_FLOAT_EQ(ps->getEmissionRate(), 40);
  EXPECT_TRUE(ps->isActive());
  // Steps are a sixtieth of a second, so about 10 particles are born; the range leaves one either
  // way for rounding.
  step(15);  // 0.25 s at 40 a second
  EXPECT_GE(ps->particleCount(), 9);
  EXPECT_LE(ps->particleCount(), 11);
  step(60);  // as many die as are born, within the cap
  EXPECT_GE(ps->particleCount(), 18);
  EXPECT_LE(ps->particleCount(), 20);
  EXPECT_TRUE(ps->isActive());

  // Ends the births only. Particles already in the air live out their time, which the next two
  // checks follow.
  ps->stopSystem();
  EXPECT_FALSE(ps->isActive());
  const int before = ps->particleCount();
  // Half a life later, about half of the particles have died.
  step(15);
  EXPECT_LT(ps->particleCount(), before);
  EXPECT_GT(ps->particleCount(), 0);
  // Together that is 35 steps, about 0.58 s since the stop and longer than the life of 0.5 s.
  step(20);  // past the last one's life
  EXPECT_EQ(ps->particleCount(), 0);

  // Starts the same system again from nothing, so the count grows as it did at first.
  ps->resetSystem();
  EXPECT_TRUE(ps->isActive());
  step(15);
  EXPECT_GE(ps->particleCount(), 9);
}

TEST_F(ParticleTest, ParticlesAreDrawnAboveTheEmitterAndMoveWithIt) {
  writeText("Xml/fire.plist", emitter());
  ParticleSystem* ps = start("Xml/fire.plist");
  ASSERT_NE(ps, nullptr);
  // About 0.67 s, more than one life, so the stream has its full height of 100 * 0.5 = 50 px.
  step(40);
  // Births are 1/40 s apart, so neighbours lie 2.5 px from each other, and at 8 px in size they
  // leave no gap at y 325. Below the emitter they reach only 4 px, far short of 275.
  expectColour(screenshotPixel(300, 325), {255, 255, 255, 255}, "in the stream");
  expectColour(screenshotPixel(300, 275), kBlack, "below the emitter");
  ps->setPosition(600, 300);
  // In one step a new particle rises less than 2 px, so white at 325 can only come from older ones
  // that were carried along.
  step();
  expectColour(screenshotPixel(600, 325), {255, 255, 255, 255}, "after the emitter moved");
  expectColour(screenshotPixel(300, 325), kBlack, "where it was");
}

TEST_F(ParticleTest, NumbersThatAreNotFiniteKeepTheirDefaults) {
  writeText("Xml/odd.plist",
            "<plist version=\"1.0\"><dict>\n"
            "<key>maxParticles</key><real>nan</real>\n"
            "<key>particleLifespan</key><string>inf</string>\n"
            "<key>speed</key><real>-inf</real>\n"
            "<key>textureFileName</key><string>spark.png</string>\n"
            "</dict></plist>\n");
  ParticleSystem* ps = start("Xml/odd.plist");
  ASSERT_NE(ps, nullptr);
  // The expected values are the defaults: cap 0, life 1 and speed 0. A bad number is refused
  // whether it comes as a real or as a string.
  EXPECT_EQ(ps->settings().maxParticles, 0);
  EXPECT_EQ(ps->settings().life, 1);
  EXPECT_EQ(ps->settings().speed, 0);
  // With a cap of 0 nothing may be born, however long it runs.
  step(10);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, DurationMissingTextureAndMissingFile) {
  writeText("Xml/short.plist", emitter("<key>duration</key><real>0.25</real>\n"));
  ParticleSystem* timed = start("Xml/short.plist");
  ASSERT_NE(timed, nullptr);
  // 14 steps are about 0.233 s, just short of the duration; the 3 more below make about 0.283 s,
  // just past it. The margin keeps rounding of the step time from deciding the result.
  step(14);
  EXPECT_TRUE(timed->isActive());
  step(3);
  EXPECT_FALSE(timed->isActive());  // stopped itself after 0.25 s; its particles live on
  EXPECT_GT(timed->particleCount(), 0);

  writeText("Xml/dark.plist", emitter({}, "nothing.png"));
  // Placed well to the side, so the white particles of the first emitter cannot cover the pixel
  // read below.
  ParticleSystem* dark = start("Xml/dark.plist", {700, 300});
  ASSERT_NE(dark, nullptr);
  step(10);
  EXPECT_GT(dark->particleCount(), 0);  // it still runs, it just draws nothing
  // Ten steps with the picture absent still count it once.
  EXPECT_EQ(missingCount(MissingKind::Picture), 1);
  // After ten steps the particles have risen up to about 17 px, so a drawn one would cover y 310.
  expectColour(screenshotPixel(700, 310), kBlack, "no texture");

  // A plist that does not exist still gives an object, but an inactive one, so callers need no
  // null check for it. The file is counted among the missing pictures, which brings the total to
  // 2.
  ParticleSystem* none = start("Xml/none.plist");
  ASSERT_NE(none, nullptr);
  step(10);
  EXPECT_FALSE(none->isActive());
  EXPECT_EQ(none->particleCount(), 0);
  EXPECT_EQ(missingCount(MissingKind::Picture), 2);
}

}  // namespace
