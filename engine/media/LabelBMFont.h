#pragma once
// Text drawn from an AngelCode BMFont in the text format (info, common lineHeight, page id/file,
// char and kerning lines; page pictures named relative to the .fnt's folder). UTF-8, "\n" breaks
// lines, lines are left-aligned and lineHeight apart; the content size is the text block (the
// widest line's advance by the line count times lineHeight). Glyphs are drawn directly, one batch
// per page, tinted by the label's colour and opacity. A character the font lacks is skipped and
// counted as a missing glyph "<font>:U+XXXX"; a missing or unreadable font is logged once and
// counts every character so.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/gfx/Texture2D.h"

namespace engine {

struct BMFont;

class LabelBMFont : public Node {
 public:
  static LabelBMFont* create(const std::string& text, const std::string& fontFile);
  bool initWithString(const std::string& text, const std::string& fontFile);

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  const std::string& getFntFile() const { return fontFile_; }

  // One laid-out glyph: where it sits in the label's own space (y up) and what it shows.
  struct Glyph {
    uint32_t codepoint = 0;
    Rect rect;    // node space
    Rect source;  // page pixels, y down from the top-left
    int page = 0;
  };
  const std::vector<Glyph>& glyphs() const { return glyphs_; }

  void draw(Renderer& renderer, const AffineTransform& world) override;
  const char* typeName() const override { return "LabelBMFont"; }
  std::string resourceName() const override { return fontFile_; }
  std::string shownText() const override { return text_; }

  // Parsed fonts are kept by file; tests that rewrite a font drop them.
  static void purgeCachedFonts();

 public:
  LabelBMFont();
  ~LabelBMFont() override;

 private:
  void layout();

  std::string text_;
  std::string fontFile_;
  std::shared_ptr<const BMFont> font_;
  std::vector<RefPtr<Texture2D>> pages_;  // null where a page picture is missing
  std::vector<Glyph> glyphs_;
  std::vector<Vertex> scratch_;
};

}  // namespace engine
