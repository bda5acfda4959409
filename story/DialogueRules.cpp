#include "story/DialogueRules.h"

#include <algorithm>
#include <cstdint>

namespace story {

namespace {

// Characters from here up (general punctuation, the CJK blocks, full-width forms) stand alone;
// below it (Latin, Greek, Cyrillic, digits, ASCII signs) they run together into words.
constexpr uint32_t kFirstStandalone = 0x2000;

// Punctuation that closes: a row never starts with it. Dashes and ellipses count, so that a
// doubled one stays in one row.
constexpr std::u32string_view kClosing =
    U"!),.:;?]}、。，．：；！？）］｝〉》」』】〕〗〙〛”’…‥—～·";
// Punctuation that opens: a row never ends with it.
constexpr std::u32string_view kOpening = U"([{“‘（［｛〈《「『【〔〖〘〚";

size_t charLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;  // a stray byte: a character of its own
}

// The code point at i and its length in bytes (a damaged sequence reads as its first byte).
uint32_t decodeAt(std::string_view s, size_t i, size_t& length) {
  const auto lead = static_cast<unsigned char>(s[i]);
  length = std::min(charLength(lead), s.size() - i);
  if (length == 1) return lead;
  uint32_t cp = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      length = 1;
      return lead;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

uint32_t firstOf(std::string_view s) {
  size_t n = 0;
  return s.empty() ? 0 : decodeAt(s, 0, n);
}

uint32_t lastOf(std::string_view s) {
  size_t i = s.size();
  while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) --i;
  if (i == 0) return 0;
  size_t n = 0;
  return decodeAt(s, i - 1, n);
}

bool isSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }
bool isClosing(uint32_t cp) { return kClosing.find(static_cast<char32_t>(cp)) != kClosing.npos; }
bool isOpening(uint32_t cp) { return kOpening.find(static_cast<char32_t>(cp)) != kOpening.npos; }
bool isWordChar(uint32_t cp) {
  return cp < kFirstStandalone && !isSpace(cp) && cp != '\n' && cp != '\r';
}
bool isLatinAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The line without the script's breaks.
std::string joined(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') {
      out += c;
      continue;
    }
    const bool latinBefore = !out.empty() && isLatinAlnum(out.back());
    const bool latinAfter = i + 1 < text.size() && isLatinAlnum(text[i + 1]);
    if (latinBefore && latinAfter) out += ' ';
  }
  return out;
}

// A piece no row breaks inside, with the spaces before it (kept inside a row, dropped at a break).
struct Piece {
  std::string spaces;
  std::string body;
};

// The longest of `words` that starts at i, or 0.
size_t wordAt(std::string_view s, size_t i, const std::vector<std::string>& words) {
  size_t best = 0;
  for (const std::string& w : words) {
    if (w.size() > best && s.compare(i, w.size(), w) == 0) best = w.size();
  }
  return best;
}

std::vector<Piece> piecesOf(std::string_view s, const std::vector<std::string>& words) {
  std::vector<Piece> pieces;
  std::string spaces;
  size_t i = 0;
  while (i < s.size()) {
    size_t n = 0;
    const uint32_t cp = decodeAt(s, i, n);
    if (isSpace(cp)) {
      spaces.append(s.substr(i, n));
      i += n;
      continue;
    }
    // The next unit: a name, a run of word characters, or one character.
    size_t length = wordAt(s, i, words);
    if (length == 0) {
      length = n;
      if (isWordChar(cp)) {
        size_t m = 0;
        while (i + length < s.size() && isWordChar(decodeAt(s, i + length, m))) length += m;
      }
    }
    const std::string_view unit = s.substr(i, length);
    i += length;
    const bool glued =
        !pieces.empty() &&
        (isClosing(firstOf(unit)) || (spaces.empty() && isOpening(lastOf(pieces.back().body))));
    if (glued) {
      pieces.back().body += spaces;
      pieces.back().body += unit;
    } else {
      pieces.push_back({spaces, std::string(unit)});
    }
    spaces.clear();
  }
  return pieces;
}

void trimEnd(std::string& row) {
  static constexpr std::string_view kWide = "\u3000";  // the ideographic space
  for (;;) {
    if (!row.empty() && (row.back() == ' ' || row.back() == '\t')) {
      row.pop_back();
    } else if (row.size() >= kWide.size() &&
               row.compare(row.size() - kWide.size(), kWide.size(), kWide) == 0) {
      row.erase(row.size() - kWide.size());
    } else {
      return;
    }
  }
}

}  // namespace

std::vector<std::string> wrapDialogue(std::string_view text, float maxWidth,
                                      const TextWidth& width,
                                      const std::vector<std::string>& words) {
  const std::string s = joined(text);
  std::vector<std::string> rows;
  std::string row;
  auto finish = [&] {
    trimEnd(row);
    if (!row.empty()) rows.push_back(row);
    row.clear();
  };
  bool first = true;
  for (const Piece& piece : piecesOf(s, words)) {
    // The line's own indent is kept; spaces at a break are not.
    const std::string lead = first ? piece.spaces : row.empty() ? std::string() : piece.spaces;
    first = false;
    if (width(row + lead + piece.body) <= maxWidth) {
      row += lead + piece.body;
      continue;
    }
    if (!row.empty()) finish();
    if (width(piece.body) <= maxWidth) {
      row = piece.body;
      continue;
    }
    // Wider than a whole row: cut between characters, at least one a row.
    for (size_t i = 0; i < piece.body.size();) {
      size_t n = 0;
      decodeAt(piece.body, i, n);
      const std::string ch = piece.body.substr(i, n);
      if (!row.empty() && width(row + ch) > maxWidth) finish();
      row += ch;
      i += n;
    }
  }
  finish();
  return rows;
}

}  // namespace story
