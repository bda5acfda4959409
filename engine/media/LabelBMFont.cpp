/*
 * Lays out and draws text with glyphs cut from the page images of a BMFont text file. loadFont
 * parses a font once per full path and shares it between labels, and each label holds its own
 * references to the page textures. Setting the font or the text runs layout, which decodes UTF-8,
 * moves a pen along each line and stores one rectangle per visible glyph. draw only transforms
 * those stored rectangles, so font and text have to be set before layout runs. Unknown glyphs are
 * reported and left out.
 */
#include "engine/media/LabelBMFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/gfx/TextureCache.h"
#include "engine/media/Quads.h"

namespace engine {

// Filled once by parseFont and then shared as const, so labels can use it without copying.
struct BMFont {
  struct Char {
    float x = 0, y = 0, width = 0, height = 0;
    float xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
  };
  float lineHeight = 0;
  std::vector<std::string> pages;  // asset names; "" where the font names none
  std::unordered_map<uint32_t, Char> chars;
  // Code points fit in 32 bits, so two different pairs never share a key. The pair 65, 86 is
  // stored as (65 << 32) | 86, and the order of the two matters.
  std::unordered_map<uint64_t, float> kerning;  // (first << 32) | second

  const Char* find(uint32_t cp) const {
    auto it = chars.find(cp);
    return it == chars.end() ? nullptr : &it->second;
  }
  float kern(uint32_t first, uint32_t second) const {
    auto it = kerning.find((static_cast<uint64_t>(first) << 32) | second);
    return it == kerning.end() ? 0.0f : it->second;
  }
};

namespace {

using Fields = std::vector<std::pair<std::string_view, std::string_view>>;

// "char id=32   x=0 ..." or "page id=0 file="a b.png"": the tag, then key=value pairs.
std::string_view parseLine(std::string_view line, Fields& fields) {
  // The fields are views into the line, valid only as long as the font text. Clearing the vector
  // instead of making a new one reuses its memory from line to line.
  fields.clear();
  size_t i = 0;
  auto skipSpace = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  skipSpace();
  size_t start = i;
  while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  std::string_view tag = line.substr(start, i - start);
  while (true) {
    skipSpace();
    if (i >= line.size()) break;
    // A word without '=' becomes a key with an empty value. Each round consumes at least one
    // character, so damaged input cannot keep the loop running.
    size_t keyStart = i;
    while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
    std::string_view key = line.substr(keyStart, i - keyStart);
    std::string_view value;
    if (i < line.size() && line[i] == '=') {
      ++i;
      if (i < line.size() && line[i] == '"') {
        size_t close = line.find('"', i + 1);
        // A quote that is never closed takes the rest of the line. The index then lands past the
        // end, which the size check above ends cleanly.
        if (close == std::string_view::npos) close = line.size();
        value = line.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        size_t valueStart = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        value = line.substr(valueStart, i - valueStart);
      }
    }
    fields.emplace_back(key, value);
  }
  return tag;
}

// Well above any code point or pixel measure, and small enough that a label's sums of
// advances and line heights stay finite.
constexpr float kMaxNumber = 1 << 24;

// A number field; false when it is absent, not a number or beyond anything a font means.
bool numberField(const Fields& fields, std::string_view key, float& out) {
  for (const auto& [k, v] : fields) {
    if (k != key) continue;
    // strtof needs a terminated string and a view has no terminator, so the value is copied.
    std::string text(v);
    char* end = nullptr;
    float f = std::strtof(text.c_str(), &end);
    // The whole value must be a number: "12px" and an empty value fail. The comparison is written
    // negated so that NaN, which compares false with everything, fails too. On failure `out` keeps
    // the caller's default.
    if (end == text.c_str() || *end != '\0' || !(std::fabs(f) <= kMaxNumber)) return false;
    out = f;
    return true;
  }
  return false;
}

std::string_view textField(const Fields& fields, std::string_view key) {
  for (const auto& [k, v] : fields) {
    if (k == key) return v;
  }
  return {};
}

// Pages are capped well above any real font so a damaged id cannot ask for a huge table.
constexpr int kMaxPages = 64;
// The highest Unicode code point. It is below 2^24, so a float holds it and each smaller code
// point exactly.
constexpr float kMaxCodepoint = 0x10FFFF;

std::shared_ptr<const BMFont> parseFont(const std::string& fontFile, const std::string& text) {
  // The binary variant of the format starts with these three letters.
  if (text.compare(0, 3, "BMF") == 0) {
    ENGINE_ERROR("font %s: binary BMFont files are not supported (use the text format)",
                 fontFile.c_str());
    return nullptr;
  }
  auto font = std::make_shared<BMFont>();
  bool sawCommon = false;
  int badLines = 0;
  float tallest = 0;
  Fields fields;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string_view line(text.data() + pos, eol - pos);
    // Moved on before the line is handled, so each `continue` below goes to the next line.
    pos = eol + 1;
    // With Windows line ends the '\r' would stick to the last value and make its number invalid.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view tag = parseLine(line, fields);
    if (tag == "common") {
      sawCommon = true;
      numberField(fields, "lineHeight", font->lineHeight);
    } else if (tag == "page") {
      float id = -1;
      std::string_view file = textField(fields, "file");
      if (!numberField(fields, "id", id) || id < 0 || id >= kMaxPages || file.empty()) {
        ++badLines;
        continue;
      }
      auto index = static_cast<size_t>(id);
      // Pages may come in any order or with gaps. If page 2 comes first the table gets three
      // entries, and 0 and 1 stay "" until their lines are read.
      if (font->pages.size() <= index) font->pages.resize(index + 1);
      font->pages[index] = siblingPath(fontFile, std::string(file));
    } else if (tag == "char") {
      float id = -1, page = 0;
      BMFont::Char c;
      // A glyph needs its id and its rectangle on the page. Offsets, advance and page are optional
      // and stay 0 when absent or unreadable.
      bool ok = numberField(fields, "id", id) && id >= 0 && id <= kMaxCodepoint &&
                numberField(fields, "x", c.x) && numberField(fields, "y", c.y) &&
                numberField(fields, "width", c.width) && numberField(fields, "height", c.height);
      numberField(fields, "xoffset", c.xoffset);
      numberField(fields, "yoffset", c.yoffset);
      numberField(fields, "xadvance", c.xadvance);
      numberField(fields, "page", page);
      if (!ok || c.width < 0 || c.height < 0 || page < 0 || page >= kMaxPages) {
        ++badLines;
        continue;
      }
      c.page = static_cast<int>(page);
      tallest = std::max(tallest, c.height);
      // When a code point is listed twice, the later line replaces the earlier.
      font->chars[static_cast<uint32_t>(id)] = c;
    } else if (tag == "kerning") {
      float first = -1, second = -1, amount = 0;
      if (!numberField(fields, "first", first) || !numberField(fields, "second", second) ||
          !numberField(fields, "amount", amount) || first < 0 || first > kMaxCodepoint ||
          second < 0 || second > kMaxCodepoint) {
        ++badLines;
        continue;
      }
      font->kerning[(static_cast<uint64_t>(first) << 32) | static_cast<uint32_t>(second)] = amount;
    }
  }
  // One of the two is enough: a file with glyphs but no common line is still usable, and its line
  // height comes from the fallback below.
  if (!sawCommon && font->chars.empty()) {
    ENGINE_ERROR("font %s is not a BMFont text file", fontFile.c_str());
    return nullptr;
  }
  if (badLines > 0) ENGINE_WARN("font %s: %d damaged lines skipped", fontFile.c_str(), badLines);
  if (font->lineHeight <= 0) {
    ENGINE_WARN("font %s has no line height; using its tallest glyph", fontFile.c_str());
    font->lineHeight = tallest;
  }
  return font;
}

// Fonts by full path (so a different asset root never sees another root's font). Main thread.
std::map<std::string, std::shared_ptr<const BMFont>>& fontCache() {
  // Created on first use. Holds only fonts that parsed.
  static std::map<std::string, std::shared_ptr<const BMFont>> cache;
  return cache;
}

std::shared_ptr<const BMFont> loadFont(const std::string& fontFile) {
  FileUtils& files = FileUtils::getInstance();
  std::string full = files.fullPathForFilename(fontFile);
  if (!full.empty()) {
    auto it = fontCache().find(full);
    if (it != fontCache().end()) return it->second;
  }
  std::optional<std::string> text;
  if (!full.empty()) text = files.getStringFromFile(fontFile);
  std::shared_ptr<const BMFont> font;
  if (text) font = parseFont(fontFile, *text);
  if (!font) {
    // Its glyphs are counted as they are asked for; the file itself is logged once.
    static std::set<std::string> logged;
    // insert reports true only for a name not seen before. The set uses the given name, because a
    // missing file has no full path.
    if (logged.insert(fontFile).second) {
      ENGINE_WARN("font %s %s", fontFile.c_str(), text ? "is unusable" : "is missing");
    }
    return nullptr;
  }
  // Failures are not stored, so the next label that asks for the font tries the file again.
  fontCache()[full] = font;
  return font;
}

// Decodes one code point; a damaged sequence gives U+FFFD and skips one byte.
uint32_t nextCodepoint(const std::string& s, size_t& i) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  // The leading bits of the first byte tell how many bytes follow it. A stray continuation byte or
  // an invalid lead gives -1.
  const int extra = b0 < 0x80             ? 0
                    : (b0 & 0xE0) == 0xC0 ? 1
                    : (b0 & 0xF0) == 0xE0 ? 2
                    : (b0 & 0xF8) == 0xF0 ? 3
                                          : -1;
  if (extra == 0) {
    ++i;
    return b0;
  }
  // The text ends before the sequence does.
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for one, two or three following
  // bytes. For C3 A9 this gives 3, and (3 << 6) | 0x29 is 0xE9.
  uint32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      // Only the first byte is skipped, so a valid character inside the broken sequence is still
      // found: E2 82 41 gives U+FFFD twice and then 'A'.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  // Rejects code points written with more bytes than they need, such as C0 80 for 0, and also
  // surrogates and values beyond Unicode.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

void reportMissingGlyph(const std::string& fontFile, uint32_t cp) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", cp);
  reportMissing(MissingKind::Glyph, fontFile + ":" + code);
}

}  // namespace

LabelBMFont::LabelBMFont() { setAnchorPoint({0.5f, 0.5f}); }
LabelBMFont::~LabelBMFont() = default;

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fontFile) {
  return createWith<LabelBMFont, const std::string&, const std::string&>(
      &LabelBMFont::initWithString, text, fontFile);
}

// Succeeds even without a font: such a label has no glyphs and zero size, and each character is
// reported as missing.
bool LabelBMFont::initWithString(const std::string& text, const std::string& fontFile) {
  fontFile_ = fontFile;
  font_ = loadFont(fontFile);
  pages_.clear();
  if (font_) {
    for (const std::string& page : font_->pages) {
      // A page without a name still gets a null entry, so that a glyph's page number stays the
      // right index into pages_.
      pages_.emplace_back(page.empty() ? nullptr : TextureCache::getInstance().addImage(page));
    }
  }
  // Set directly, because setString returns early for equal text and would keep the layout of the
  // previous font.
  text_ = text;
  layout();
  return true;
}

// Labels share ownership of their font and keep working; only later loads read the file again.
void LabelBMFont::purgeCachedFonts() { fontCache().clear(); }

void LabelBMFont::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  layout();
}

void LabelBMFont::layout() {
  glyphs_.clear();
  if (text_.empty()) {
    // Empty text has no height at all, whereas the code below gives at least one line.
    setContentSize({0, 0});
    return;
  }
  const float lineHeight = font_ ? font_->lineHeight : 0;
  // Tops are measured down from the block's top edge until the height is known.
  std::vector<float> tops;
  float penX = 0, width = 0;
  int line = 0;
  uint32_t prev = 0;
  for (size_t i = 0; i < text_.size();) {
    uint32_t cp = nextCodepoint(text_, i);
    if (cp == '\n') {
      width = std::max(width, penX);
      penX = 0;
      // 0 means there is no previous glyph, so kerning never reaches across a line break, nor
      // across a missing glyph below.
      prev = 0;
      ++line;
      continue;
    }
    if (cp == '\r') continue;
    const BMFont::Char* c = font_ ? font_->find(cp) : nullptr;
    if (c == nullptr) {
      reportMissingGlyph(fontFile_, cp);
      prev = 0;
      continue;
    }
    if (prev != 0) penX += font_->kern(prev, cp);
    prev = cp;
    // A glyph without area, usually a space, moves the pen but needs no rectangle.
    if (c->width > 0 && c->height > 0) {
      Glyph g;
      g.codepoint = cp;
      g.rect = Rect(penX + c->xoffset, 0, c->width, c->height);
      g.source = Rect(c->x, c->y, c->width, c->height);
      g.page = c->page;
      glyphs_.push_back(g);
      tops.push_back(static_cast<float>(line) * lineHeight + c->yoffset);
      // A glyph may reach past its own advance, so its right edge counts as well as the pen
      // position.
      width = std::max(width, g.rect.getMaxX());
    }
    penX += c->xadvance;
  }
  width = std::max(width, penX);
  // Line breaks are counted, not visible lines, so "A\n" is two lines high.
  const float height = static_cast<float>(line + 1) * lineHeight;
  for (size_t k = 0; k < glyphs_.size(); ++k) {
    // Flips from measuring down to y pointing up. With line height 20, two lines, yoffset 2 and
    // glyph height 14, the first line's glyph sits at 40 - 2 - 14 = 24 and the second's at 40 - 22
    // - 14 = 4.
    glyphs_[k].rect.origin.y = height - tops[k] - glyphs_[k].rect.size.height;
  }
  setContentSize({width, height});
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& world) {
  if (glyphs_.empty()) return;
  const Color4B color = tint(color_, opacity_);
  if (color.a == 0) return;
  // Goes page by page so that the glyphs of one texture share a single draw call. A glyph whose
  // page is not in the table is never matched and so not drawn.
  for (size_t page = 0; page < pages_.size(); ++page) {
    Texture2D* texture = pages_[page].get();
    if (texture == nullptr) continue;
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    scratch_.clear();
    for (const Glyph& g : glyphs_) {
      if (g.page != static_cast<int>(page)) continue;
      const Rect& r = g.rect;
      const Point corners[4] = {
          world.apply({r.getMinX(), r.getMinY()}), world.apply({r.getMaxX(), r.getMinY()}),
          world.apply({r.getMaxX(), r.getMaxY()}), world.apply({r.getMinX(), r.getMaxY()})};
      // Source pixels become texture fractions: x = 128 on a page 256 wide is 0.5.
      appendQuad(scratch_, corners, g.source.getMinX() / tw, g.source.getMinY() / th,
                 g.source.getMaxX() / tw, g.source.getMaxY() / th, color);
    }
    if (scratch_.empty()) continue;
    TextureHandle handle = texture->handle(renderer);
    // A handle of 0 means there is nothing to draw with, so this page is skipped and the others
    // still appear.
    if (handle != 0) {
      renderer.drawTriangles(handle, scratch_.data(), static_cast<int>(scratch_.size()));
    }
  }
}

}  // namespace engine
