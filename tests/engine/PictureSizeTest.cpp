// Pictures read for their size alone, as the headless host does with the null renderer: the size
// must be the one decoding gives, and what the header does not tell is decoded as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/gfx/Texture2D.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

struct DecodeAgain {
  ~DecodeAgain() { Texture2D::setDecodePixels(true); }
};

TEST(PictureSize, TheHeaderGivesTheSizeThatDecodingGives) {
  TempDir dir;
  std::vector<std::vector<uint8_t>> files;
  ASSERT_TRUE(writePng(dir.file("p.png"), 5, 3, std::vector<uint8_t>(5 * 3 * 4, 90)));
  files.push_back(*readWholeFile(dir.file("p.png")));
  // A real JPEG of the generated content, when it is there.
  if (auto jpeg = readWholeFile(contentDir() + "/bg/bg11.jpg")) files.push_back(*jpeg);
  for (const auto& data : files) {
    int w = 0, h = 0, dw = 0, dh = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(decodeImage(data, dw, dh, rgba));
    ASSERT_TRUE(readImageSize(data, w, h));
    EXPECT_EQ(std::pair(w, h), std::pair(dw, dh));
  }
  int w = 0, h = 0;
  EXPECT_FALSE(readImageSize({0x89, 'P', 'N', 'G'}, w, h));  // cut short
  EXPECT_FALSE(readImageSize({1, 2, 3}, w, h));
}

TEST(PictureSize, WithoutPixelsATextureKeepsItsSizeAndABadFileStillFails) {
  DecodeAgain restore;
  TempDir dir;
  ASSERT_TRUE(writePng(dir.file("p.png"), 7, 4, std::vector<uint8_t>(7 * 4 * 4, 200)));
  const std::vector<uint8_t> png = *readWholeFile(dir.file("p.png"));
  Texture2D::setDecodePixels(false);
  RefPtr<Texture2D> t = Texture2D::makeWithFileData(png, "p.png");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->getPixelsWide(), 7);
  EXPECT_EQ(t->getPixelsHigh(), 4);
  // Not a picture: the header is not understood, decoding is tried and fails, as with pixels.
  EXPECT_FALSE(Texture2D::makeWithFileData({'n', 'o', 'p', 'e'}, "bad.png"));
}

}  // namespace
