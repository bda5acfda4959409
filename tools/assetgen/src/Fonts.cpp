// The dialogue's bitmap fonts: one per chapter holding exactly the glyphs of that chapter's lines,
// and one with the speakers' names; the about screen's version font; and the guides' font, with
// the glyphs of their words and every printable ASCII character for the names of keys. White
// glyphs with a dark outline, in the AngelCode BMFont text format with one PNG page each.
#include <SDL2/SDL_ttf.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/src/Gen.h"
#include "widgets/GuideWords.h"
#include "widgets/SettingsWords.h"

namespace assetgen {
namespace {

// The labels are shown at 1.5 x, so 18 px glyphs read at about 27 px on the design screen.
constexpr int kPointSize = 18;
constexpr int kOutline = 2;
constexpr int kPageWidth = 512;
constexpr int kSpacing = 1;
constexpr Rgba kOutlineColour{24, 16, 34, 255};
constexpr int kChapters = 7;

// Chapter fonts by level: 0..2, 3..8, 9..14, 15..20, 21..26, 27..31, 32 and above.
int chapterOfLevel(int level) {
  static const int firstLevel[kChapters] = {0, 3, 9, 15, 21, 27, 32};
  int chapter = 1;
  for (int c = 1; c < kChapters; ++c) {
    if (level >= firstLevel[c]) chapter = c + 1;
  }
  return chapter;
}

// Code points of a UTF-8 text; a malformed sequence is reported and skipped.
void addCodePoints(const std::string& text, std::set<uint32_t>& out, const char* where) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    bool good = len > 0 && i + len <= text.size();
    for (int k = 1; good && k < len; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) good = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!good) {
      std::fprintf(stderr, "assetgen: malformed UTF-8 in %s at byte %zu, skipped\n", where, i);
      ++i;
      continue;
    }
    if (cp >= 0x20 && cp != 0x7F) out.insert(cp);  // line breaks are layout, not glyphs
    i += len;
  }
}

struct Glyph {
  uint32_t cp = 0;
  Image image;  // cropped, with the outline
  int xoffset = 0, yoffset = 0, xadvance = 0;
  int x = 0, y = 0;  // place on the page
};

// Renders one glyph white, rings it with a soft dark outline and crops it to what is drawn.
bool renderGlyph(TTF_Font* font, uint32_t cp, Glyph& g) {
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (!TTF_GlyphIsProvided32(font, cp) ||
      TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) {
    return false;
  }
  g.cp = cp;
  g.xadvance = advance;
  SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
  if (!raw) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;

  // Coverage, padded by the outline width on every side.
  const int pad = kOutline + 1;
  const int w = s->w + 2 * pad, h = s->h + 2 * pad;
  std::vector<float> cover(static_cast<size_t>(w) * h, 0.0f);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                        static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) cover[(y + pad) * w + x + pad] = (row[x] >> 24) / 255.0f;
  }
  SDL_UnlockSurface(s);
  const int penX = std::max(0, -minx) + pad;  // where the pen stands in the padded surface
  SDL_FreeSurface(s);

  // The outline: coverage spread over a disc of the outline's radius, soft at its rim.
  struct Tap {
    int dx, dy;
    float reach;
  };
  std::vector<Tap> disc;
  for (int dy = -kOutline - 1; dy <= kOutline + 1; ++dy) {
    for (int dx = -kOutline - 1; dx <= kOutline + 1; ++dx) {
      const float reach = std::clamp(kOutline + 0.5f - std::hypot(float(dx), float(dy)), 0.f, 1.f);
      if (reach > 0) disc.push_back({dx, dy, reach});
    }
  }
  Image img(w, h);
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float ring = 0;
      for (const Tap& t : disc) {
        const int sx = x + t.dx, sy = y + t.dy;
        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
        ring = std::max(ring, cover[sy * w + sx] * t.reach);
      }
      const float a = cover[y * w + x];
      const float alpha = a + ring * (1 - a);
      if (alpha <= 0.004f) continue;
      uint8_t* p = img.at(x, y);
      auto mix = [&](uint8_t dark) {
        return static_cast<uint8_t>(std::lround((255.0f * a + dark * ring * (1 - a)) / alpha));
      };
      p[0] = mix(kOutlineColour.r);
      p[1] = mix(kOutlineColour.g);
      p[2] = mix(kOutlineColour.b);
      p[3] = static_cast<uint8_t>(std::lround(alpha * 255));
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) {  // a space: nothing to draw, only the advance
    g.image = Image();
    return true;
  }
  g.image = Image(x1 - x0 + 1, y1 - y0 + 1);
  for (int y = y0; y <= y1; ++y) {
    std::copy_n(img.at(x0, y), (x1 - x0 + 1) * 4, g.image.at(0, y - y0));
  }
  g.xoffset = x0 - penX;
  g.yoffset = y0 - pad;
  return true;
}

// Writes "Font/<name>.fnt" and its page "Font/<name>.png" holding the given code points.
bool writeFont(const Context& ctx, TTF_Font* font, int pointSize, const std::string& name,
               const std::set<uint32_t>& codePoints) {
  std::vector<Glyph> glyphs;
  for (uint32_t cp : codePoints) {
    Glyph g;
    if (renderGlyph(font, cp, g)) {
      glyphs.push_back(std::move(g));
    } else {
      std::fprintf(stderr, "assetgen: %s.fnt: the font has no glyph U+%04X, left out\n",
                   name.c_str(), cp);
    }
  }

  // Shelf packing in code point order: rows as high as their tallest glyph.
  int x = kSpacing, y = kSpacing, rowH = 0;
  for (Glyph& g : glyphs) {
    if (g.image.w == 0) continue;
    if (x + g.image.w + kSpacing > kPageWidth) x = kSpacing, y += rowH + kSpacing, rowH = 0;
    g.x = x, g.y = y;
    x += g.image.w + kSpacing;
    rowH = std::max(rowH, g.image.h);
  }
  int pageH = 64;
  while (pageH < y + rowH + kSpacing) pageH *= 2;
  Image page(kPageWidth, pageH);
  for (const Glyph& g : glyphs) {
    for (int r = 0; r < g.image.h; ++r) std::copy_n(g.image.at(0, r), g.image.w * 4, page.at(g.x, g.y + r));
  }

  std::ostringstream fnt;
  fnt << "info face=\"" << (TTF_FontFaceFamilyName(font) ? TTF_FontFaceFamilyName(font) : "")
      << "\" size=" << pointSize << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100"
      << " smooth=1 aa=1 padding=0,0,0,0 spacing=" << kSpacing << "," << kSpacing
      << " outline=" << kOutline << "\n";
  fnt << "common lineHeight=" << TTF_FontLineSkip(font) + kOutline << " base=" << TTF_FontAscent(font)
      << " scaleW=" << kPageWidth << " scaleH=" << pageH << " pages=1 packed=0\n";
  fnt << "page id=0 file=\"" << name << ".png\"\n";
  fnt << "chars count=" << glyphs.size() << "\n";
  for (const Glyph& g : glyphs) {
    fnt << "char id=" << g.cp << " x=" << g.x << " y=" << g.y << " width=" << g.image.w
        << " height=" << g.image.h << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
        << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
  }
  // Only Latin pairs carry kerning in this face; CJK glyphs keep their full advance.
  std::vector<std::string> kerns;
  for (const Glyph& a : glyphs) {
    for (const Glyph& b : glyphs) {
      if (a.cp >= 0x2000 || b.cp >= 0x2000) continue;
      const int k = TTF_GetFontKerningSizeGlyphs32(font, a.cp, b.cp);
      if (k != 0) {
        kerns.push_back("kerning first=" + std::to_string(a.cp) + " second=" + std::to_string(b.cp) +
                        " amount=" + std::to_string(k) + "\n");
      }
    }
  }
  fnt << "kernings count=" << kerns.size() << "\n";
  for (const std::string& k : kerns) fnt << k;

  return writePng(ctx, "Font/" + name + ".png", page) &&
         writeText(ctx, "Font/" + name + ".fnt", fnt.str());
}

// Glyph sets from the dialogue script: [0] the names, [1..7] the chapters.
std::vector<std::set<uint32_t>> glyphSets(const Json::Value& script) {
  std::vector<std::set<uint32_t>> sets(kChapters + 1, std::set<uint32_t>{' '});
  const Json::Value& speakers = script["speakers"];
  for (Json::ArrayIndex i = 0; speakers.isArray() && i < speakers.size(); ++i) {
    if (speakers[i]["name"].isString()) {
      addCodePoints(speakers[i]["name"].asString(), sets[0], "a speaker's name");
    }
  }
  const Json::Value& levels = script["levels"];
  for (Json::ArrayIndex l = 0; levels.isArray() && l < levels.size(); ++l) {
    const Json::Value& lines = levels[l];
    for (Json::ArrayIndex i = 0; lines.isArray() && i < lines.size(); ++i) {
      if (!lines[i]["text"].isString()) {
        std::fprintf(stderr, "assetgen: dialogue level %u line %u has no text\n", l, i);
        continue;
      }
      addCodePoints(lines[i]["text"].asString(), sets[chapterOfLevel(static_cast<int>(l))],
                    "a dialogue line");
    }
  }
  return sets;
}

// "Font/guide.fnt" as writeFont names it: "guide".
std::string fontStem(std::string_view path) {
  constexpr std::string_view kFolder = "Font/", kExtension = ".fnt";
  if (path.substr(0, kFolder.size()) == kFolder) path.remove_prefix(kFolder.size());
  if (path.size() > kExtension.size() && path.substr(path.size() - kExtension.size()) == kExtension) {
    path.remove_suffix(kExtension.size());
  }
  return std::string(path);
}

// The guides' glyphs: their words (widgets/GuideWords.h) and printable ASCII, since a key may be
// bound to any key and is named in Latin letters.
std::set<uint32_t> guideGlyphs() {
  std::set<uint32_t> set;
  for (uint32_t c = 0x20; c < 0x7F; ++c) set.insert(c);
  for (const char* words : guide::kAllWords) addCodePoints(words, set, "a guide's words");
  return set;
}

// The settings screens' glyphs: their words (widgets/SettingsWords.h) and printable ASCII, for
// the names of keys and pad buttons and the volumes' figures.
std::set<uint32_t> settingsGlyphs() {
  std::set<uint32_t> set;
  for (uint32_t c = 0x20; c < 0x7F; ++c) set.insert(c);
  for (const char* words : settingwords::kAllWords) addCodePoints(words, set, "a settings word");
  return set;
}

// The system font at a pixel size, lightly hinted; null (said on stderr) when it cannot be opened.
TTF_Font* openFont(const Context& ctx, int pixels) {
  TTF_Font* font = TTF_OpenFontIndex(ctx.fontPath.c_str(), pixels, 0);
  if (!font) {
    std::fprintf(stderr, "assetgen: cannot open the font %s: %s\n", ctx.fontPath.c_str(),
                 TTF_GetError());
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  return font;
}

}  // namespace

bool generateFonts(const Context& ctx) {
  const std::filesystem::path scriptPath = ctx.sourceDir / "dialogue.json";
  Json::Value script;
  bool ok = true;
  {
    std::ifstream in(scriptPath, std::ios::binary);
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!in || !Json::parseFromStream(builder, in, &script, &errors) || !script.isObject()) {
      std::fprintf(stderr, "assetgen: cannot read the dialogue script %s: %s\n",
                   scriptPath.string().c_str(), in ? errors.c_str() : "missing");
      script = Json::Value(Json::objectValue);
      ok = false;  // still write the fonts, with a space only, so the tree stays loadable
    }
  }

  if (TTF_Init() != 0) {
    std::fprintf(stderr, "assetgen: SDL_ttf: %s\n", TTF_GetError());
    return false;
  }
  TTF_Font* font = openFont(ctx, kPointSize);
  if (!font) {
    TTF_Quit();
    return false;
  }

  const std::vector<std::set<uint32_t>> sets = glyphSets(script);
  ok = writeFont(ctx, font, kPointSize, "mingzi", sets[0]) && ok;
  for (int c = 1; c <= kChapters; ++c) {
    ok = writeFont(ctx, font, kPointSize, "juqing" + std::to_string(c), sets[c]) && ok;
  }
  // The about screen's version line: its word and every printable ASCII character.
  std::set<uint32_t> version;
  addCodePoints("版本", version, "the version line");
  for (uint32_t cp = 0x20; cp < 0x7F; ++cp) version.insert(cp);
  ok = writeFont(ctx, font, kPointSize, "banben", version) && ok;
  TTF_CloseFont(font);

  // The guides' captions are shown at about their own size: drawn at it, they stay sharp.
  font = openFont(ctx, guide::kFontPixels);
  if (!font) {
    TTF_Quit();
    return false;
  }
  ok = writeFont(ctx, font, guide::kFontPixels, fontStem(guide::kFont), guideGlyphs()) && ok;
  TTF_CloseFont(font);

  font = openFont(ctx, settingwords::kFontPixels);
  if (!font) {
    TTF_Quit();
    return false;
  }
  ok = writeFont(ctx, font, settingwords::kFontPixels, fontStem(settingwords::kFont),
                 settingsGlyphs()) &&
       ok;
  TTF_CloseFont(font);
  TTF_Quit();
  return ok;
}

}  // namespace assetgen
