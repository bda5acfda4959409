// Bitmap fonts: an AngelCode text file read when a label first uses it, as the dialogue scenes
// do, then laid out and drawn with the lines the game shows.
#include <cmath>
#include <string>

#include "engine/media/LabelBMFont.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
constexpr const char* kFont = "font.fnt";
// ASCII, the speakers' Chinese, a line break, a kerning pair and a damaged UTF-8 byte.
const char* const kTexts[] = {"AV To 12", "\xe4\xb8\xbb\xe8\xa7\x92:\n\xe4\xbd\xa0\xe5\xa5\xbd",
                              "\xff\xfe A\r\n"};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUpEngine();
  fuzz::writePicture("font.png", 64, 64);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset(kFont, data, size);
  engine::LabelBMFont::purgeCachedFonts();
  for (const char* text : kTexts) {
    engine::LabelBMFont* label = engine::LabelBMFont::create(text, kFont);
    FUZZ_CHECK(label != nullptr, "no label");
    const engine::Size s = label->getContentSize();
    FUZZ_CHECK(std::isfinite(s.width) && std::isfinite(s.height) && s.height >= 0,
               "label size %gx%g", s.width, s.height);
    for (const auto& g : label->glyphs()) {
      FUZZ_CHECK(g.page >= 0, "glyph on page %d", g.page);
    }
    label->visit(fuzz::renderer(), engine::AffineTransform::identity());
  }
  fuzz::endRun();
  return 0;
}
