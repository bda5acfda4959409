// Writing the content tree: plain files, PNG and JPEG pictures, and packed sprite sheets.
// Everything here is deterministic (no timestamps, fixed filter choice, fixed packing order) so the
// same sources always give the same bytes, and free of shared state so modules may run in threads.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

// jpeglib.h expects size_t and FILE to be declared before it.
#include <SDL2/SDL_image.h>
#include <jpeglib.h>
#include <tinyxml2.h>
#include <zlib.h>

#include "tools/assetgen/src/Canvas.h"
#include "tools/assetgen/src/Gen.h"
#include "tools/assetgen/src/Pictures.h"

namespace assetgen {

// Turns pictures and text into files under the context's output folder. Pictures are flat RGBA
// buffers, four bytes a pixel, row after row. A PNG is filtered, deflated and wrapped in chunks in
// memory, a JPEG is compressed in memory, and both end in writeFile, which checks the name and
// makes the folders. writeSheet sits on top: it packs frames into one picture, lists their places
// in a property list and writes both, after reading an existing sheet back through
// readSheetFrames. Its table of locks is the one piece of state that calls share.
Image::Image(int width, int height, Rgba fill)
    : w(std::max(width, 0)), h(std::max(height, 0)), px(static_cast<size_t>(w) * h * 4) {
  // The buffer is sized from the clamped members, so a negative size gives an empty buffer and
  // this loop does not run. Members initialise in declaration order, so px must stay declared
  // after w and h.
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = fill.r;
    px[i + 1] = fill.g;
    px[i + 2] = fill.b;
    px[i + 3] = fill.a;
  }
}

namespace {

// A name that is absolute or climbs out of the tree would write outside it: refuse it.
bool safeRelative(const std::string& rel) {
  if (rel.empty()) return false;
  std::filesystem::path p(rel);
  // On Windows "C:x" has a root name and "/x" a root directory, yet neither counts as absolute,
  // hence the three tests.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p) {
    // Whole path parts are compared, so "a..b.png" passes, while "ui/../x" is refused even though
    // it would stay inside the tree.
    if (part == "..") return false;
  }
  return true;
}

// Appends v with the high byte first, the order PNG uses on every platform: 300 becomes 0, 0, 1,
// 44.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t len) {
  put32(out, static_cast<uint32_t>(len));
  // An index rather than a pointer, because the inserts below may move the vector's storage.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (len) out.insert(out.end(), data, data + len);
  // The checksum covers the four type bytes and the data but not the length field, so start is
  // taken after the length is written.
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(len + 4));
  put32(out, static_cast<uint32_t>(crc));
}

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. With a=10,
// b=20, c=12 the estimate is 18, the distances are 8, 2 and 6, and b wins. Ties must go to a, then
// b, because PNG decoders repeat the same choice.
int paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  if (pb <= pc) return b;
  return c;
}

// Filters each row with the filter whose output has the smallest sum of absolute values (the usual
// heuristic): flat fills pick Sub, gradients Up or Paeth, and the result deflates well.
std::vector<uint8_t> filterRows(const Image& img) {
  const size_t stride = static_cast<size_t>(img.w) * 4;
  // Each row has one extra leading byte that holds its filter number.
  std::vector<uint8_t> out((stride + 1) * img.h);
  std::vector<uint8_t> zero(stride, 0);
  // Reads the byte as signed, so small steps either way are cheap: a difference of -6 is stored as
  // 250 but costs 6.
  auto mag = [](int v) {
    return static_cast<long>(std::abs(static_cast<int8_t>(static_cast<uint8_t>(v))));
  };
  for (int y = 0; y < img.h; ++y) {
    const uint8_t* row = img.px.data() + stride * y;
    // PNG treats the row above the first one as zeros, and the bytes left of the first pixel
    // likewise.
    const uint8_t* up = y ? img.px.data() + stride * (y - 1) : zero.data();
    long cost[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < stride; ++i) {  // first pass: only the costs, nothing stored
      int a = i >= 4 ? row[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0, x = row[i];
      cost[0] += mag(x);
      cost[1] += mag(x - a);
      cost[2] += mag(x - b);
      cost[3] += mag(x - (a + b) / 2);
      cost[4] += mag(x - paeth(a, b, c));
    }
    // On a tie the lowest filter number wins, which keeps the output repeatable. A row equal to
    // the one above costs 0 with both Up and Paeth, and gets Up.
    int f = static_cast<int>(std::min_element(cost, cost + 5) - cost);
    uint8_t* dst = out.data() + (stride + 1) * y;
    dst[0] = static_cast<uint8_t>(f);
    for (size_t i = 0; i < stride; ++i) {
      int a = i >= 4 ? row[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0;
      int pred = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : paeth(a, b, c);
      // The difference wraps modulo 256 and a decoder adds it back the same way. Predictions use
      // the original pixels, not the filtered bytes, since those are what the decoder has rebuilt
      // by then.
      dst[1 + i] = static_cast<uint8_t>(row[i] - pred);
    }
  }
  return out;
}

std::string fmtPoint(int x, int y) {
  return "{" + std::to_string(x) + "," + std::to_string(y) + "}";
}
std::string fmtRect(int x, int y, int w, int h) {
  return "{" + fmtPoint(x, y) + "," + fmtPoint(w, h) + "}";
}

// Needed for frame and texture names, where a bare & or < would break the property list. tinyxml2
// undoes the escapes on reading, so names survive the round trip in writeSheet.
std::string xmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

// Appends the sheet's frames to the given vector, each with its own copy of the pixels. A
// malformed frame entry stops the reading with false, and frames added before it stay in the
// vector, so callers should use the result only on true.
bool readSheetFrames(const std::filesystem::path& plist, std::vector<SheetFrame>& frames) {
  tinyxml2::XMLDocument doc;
  if (doc.LoadFile(plist.string().c_str()) != tinyxml2::XML_SUCCESS) return false;
  const tinyxml2::XMLElement* root =
      doc.RootElement() ? doc.RootElement()->FirstChildElement("dict") : nullptr;
  // GetText gives null for an element without text, which must not reach the string constructor.
  auto text = [](const tinyxml2::XMLElement* el) {
    return std::string(el && el->GetText() ? el->GetText() : "");
  };
  // The value element that follows a key of a dict.
  auto valueOf = [&](const tinyxml2::XMLElement* dict,
                     const char* key) -> const tinyxml2::XMLElement* {
    // A property list dict is a flat run of key and value siblings, so a value is found by
    // position after its key. A null dict gives null, which lets lookups be chained without
    // checks.
    for (const auto* k = dict ? dict->FirstChildElement("key") : nullptr; k;
         k = k->NextSiblingElement("key")) {
      if (text(k) == key) return k->NextSiblingElement();
    }
    return nullptr;
  };
  const auto* dict = valueOf(root, "frames");
  if (!dict) return false;  // a property list, but not a sprite sheet
  const auto* meta = valueOf(root, "metadata");
  std::string tex = text(valueOf(meta, "textureFileName"));
  // The texture name is relative to the plist's folder, matching what writeSheet stores; without
  // one, the plist's own name with .png is tried.
  std::filesystem::path png = tex.empty() ? std::filesystem::path(plist).replace_extension(".png")
                                          : plist.parent_path() / tex;
  SDL_Surface* raw = IMG_Load(png.string().c_str());
  if (!raw) return false;
  // RGBA32 means the bytes lie in the order R, G, B, A whatever the machine's byte order, as Image
  // expects.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;
  Image atlas(s->w, s->h);
  for (int y = 0; y < s->h; ++y) {
    // Copied row by row because a surface's pitch may be larger than its width times four.
    std::memcpy(atlas.at(0, y), static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(s->w) * 4);
  }
  SDL_FreeSurface(s);
  for (const auto* fk = dict ? dict->FirstChildElement("key") : nullptr; fk;
       fk = fk->NextSiblingElement("key")) {
    int x = 0, y = 0, w = 0, h = 0;
    // The pattern mirrors fmtRect, so "{{2,3},{40,20}}" gives x=2, y=3, w=40, h=20. A missing
    // frame value arrives as an empty string and fails the count of four.
    if (std::sscanf(text(valueOf(fk->NextSiblingElement("dict"), "frame")).c_str(),
                    "{{%d,%d},{%d,%d}}", &x, &y, &w, &h) != 4) {
      return false;
    }
    frames.push_back({text(fk), crop(atlas, x, y, w, h)});
  }
  return true;
}

// The result is w by h even where the rectangle leaves the source; pixels outside keep the default
// fill. From a source 10 wide, x=8 and w=4 copy columns 8 and 9 and leave two columns unfilled by
// the source.
Image crop(const Image& src, int x, int y, int w, int h) {
  Image out(w, h);
  for (int yy = 0; yy < h; ++yy) {
    for (int xx = 0; xx < w; ++xx) {
      int sx = x + xx, sy = y + yy;
      if (sx >= 0 && sy >= 0 && sx < src.w && sy < src.h)
        std::copy_n(src.at(sx, sy), 4, out.at(xx, yy));
    }
  }
  return out;
}

bool writeFile(const Context& ctx, const std::string& rel, const std::vector<uint8_t>& bytes) {
  if (!safeRelative(rel)) {
    std::fprintf(stderr, "assetgen: refusing to write '%s': not a name inside the tree\n",
                 rel.c_str());
    return false;
  }
  std::filesystem::path path = ctx.outDir / rel;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot make folder for '%s': %s\n", rel.c_str(),
                 ec.message().c_str());
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the test below also catches a late failure such as a full disk.
  // A failed open shows up there too, since the stream keeps its error state.
  out.close();
  if (!out) {
    std::fprintf(stderr, "assetgen: cannot write '%s'\n", path.string().c_str());
    return false;
  }
  return true;
}

bool writeText(const Context& ctx, const std::string& rel, const std::string& text) {
  return writeFile(ctx, rel, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> encodePng(const Image& src) {
  // PNG has no empty pictures; an empty one becomes a single clear pixel so readers never choke.
  const bool bad =
      src.w <= 0 || src.h <= 0 || src.px.size() != static_cast<size_t>(src.w) * src.h * 4;
  // A plain 0x0 picture is replaced silently; a size that disagrees with the buffer, or only one
  // zero side, is reported.
  if (bad && (src.w != 0 || src.h != 0 || !src.px.empty())) {
    std::fprintf(stderr, "assetgen: picture %dx%d has %zu bytes; writing one clear pixel\n", src.w,
                 src.h, src.px.size());
  }
  const Image empty(1, 1);
  const Image& img = bad ? empty : src;

  std::vector<uint8_t> raw = filterRows(img);
  // The worst-case deflated size. compress2 takes zlen as the room available and sets it to the
  // bytes used, hence the resize afterwards.
  uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> z(zlen);
  if (compress2(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
    std::fprintf(stderr, "assetgen: deflate failed\n");
    // An empty result is the failure signal that writePng tests for.
    return {};
  }
  z.resize(zlen);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, static_cast<uint32_t>(img.w));
  put32(ihdr, static_cast<uint32_t>(img.h));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filter, no interlace
  putChunk(out, "IHDR", ihdr.data(), ihdr.size());
  putChunk(out, "IDAT", z.data(), z.size());
  putChunk(out, "IEND", nullptr, 0);
  return out;
}

bool writePng(const Context& ctx, const std::string& rel, const Image& img) {
  std::vector<uint8_t> bytes = encodePng(img);
  return !bytes.empty() && writeFile(ctx, rel, bytes);
}

bool writeJpeg(const Context& ctx, const std::string& rel, const Image& src) {
  const bool bad =
      src.w <= 0 || src.h <= 0 || src.px.size() != static_cast<size_t>(src.w) * src.h * 4;
  const Image empty(1, 1, {0, 0, 0, 255});
  const Image& img = bad ? empty : src;
  if (bad)
    std::fprintf(stderr, "assetgen: '%s' has no pixels; writing one black pixel\n", rel.c_str());

  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  // The standard handler ends the process on a fatal libjpeg error, so the calls below have no
  // results to check.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long memLen = 0;
  jpeg_mem_dest(&cinfo, &mem, &memLen);
  cinfo.image_width = static_cast<JDIMENSION>(img.w);
  cinfo.image_height = static_cast<JDIMENSION>(img.h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so it must be set first, and the quality must
  // follow because this call would reset it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // JPEG has no alpha: pixels are composed over black, as the game would show them on a clear
  // frame.
  std::vector<uint8_t> row(static_cast<size_t>(img.w) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint8_t* s = img.at(0, static_cast<int>(cinfo.next_scanline));
    for (int x = 0; x < img.w; ++x) {
      // The alpha scales each colour: 200 at alpha 128 gives 200 * 128 / 255 = 100.
      for (int c = 0; c < 3; ++c)
        row[x * 3 + c] = static_cast<uint8_t>(s[x * 4 + c] * s[x * 4 + 3] / 255);
    }
    JSAMPROW rp = row.data();
    jpeg_write_scanlines(&cinfo, &rp, 1);
  }
  jpeg_finish_compress(&cinfo);
  // libjpeg allocates the output itself and leaves it to the caller, and mem and memLen are final
  // only after jpeg_finish_compress. The bytes are copied out before the free.
  std::vector<uint8_t> bytes(mem, mem + memLen);
  jpeg_destroy_compress(&cinfo);
  std::free(mem);
  return writeFile(ctx, rel, bytes);
}

// Returns false if the existing sheet cannot be read back or either file cannot be written.
bool writeSheet(const Context& ctx, const std::string& plistRel, const std::string& pngRel,
                const std::vector<SheetFrame>& given) {
  // Two generators may fill one sheet (the battle's sheet holds HUD frames and effects): a sheet
  // this run already wrote is read back and the new frames are added to it.
  static std::mutex mapMutex;
  static std::map<std::string, std::mutex> sheetMutexes;
  std::unique_lock<std::mutex> mapLock(mapMutex);
  // Each plist name has its own mutex, held until both files are written, so two threads cannot
  // read the same old sheet and lose each other's frames. The map lock guards only the lookup; a
  // std::map never moves its elements, so the mutex stays valid after it is released.
  std::lock_guard<std::mutex> lock(sheetMutexes[plistRel]);
  mapLock.unlock();
  std::vector<SheetFrame> merged;
  const std::vector<SheetFrame>* source = &given;
  if (safeRelative(plistRel) && std::filesystem::exists(ctx.outDir / plistRel)) {
    if (!readSheetFrames(ctx.outDir / plistRel, merged)) {
      std::fprintf(stderr, "assetgen: cannot read back %s to add frames to it\n", plistRel.c_str());
      return false;
    }
    // Existing frames come first, so when a name occurs in both, the picture already in the sheet
    // is kept.
    merged.insert(merged.end(), given.begin(), given.end());
    source = &merged;
  }
  const std::vector<SheetFrame>& frames = *source;
  // Packing order: tallest first, then by name, so the layout never depends on the caller's order
  // of equal frames and stays the same from run to run.
  std::vector<const SheetFrame*> order;
  std::vector<std::string> seen;
  for (const auto& f : frames) {
    if (std::find(seen.begin(), seen.end(), f.name) != seen.end()) {
      std::fprintf(stderr, "assetgen: %s: frame '%s' given twice; keeping the first\n",
                   plistRel.c_str(), f.name.c_str());
      continue;
    }
    seen.push_back(f.name);
    // These pointers refer into given or merged, so neither vector may change from here on.
    order.push_back(&f);
  }
  std::stable_sort(order.begin(), order.end(), [](const SheetFrame* a, const SheetFrame* b) {
    if (a->image.h != b->image.h) return a->image.h > b->image.h;
    return a->name < b->name;
  });

  constexpr int kPad = 2;  // keeps filtering from bleeding a neighbour into a frame's edge
  // An empty frame still takes a 1x1 place, so its name appears in the sheet with a usable
  // rectangle.
  auto fw = [](const SheetFrame* f) { return std::max(f->image.w, 1); };
  auto fh = [](const SheetFrame* f) { return std::max(f->image.h, 1); };
  long area = 0;
  int widest = 1;
  for (const auto* f : order) {
    area += static_cast<long>(fw(f) + kPad) * (fh(f) + kPad);
    widest = std::max(widest, fw(f) + kPad);
  }
  // Aims for a roughly square sheet with 15% spare area, but never narrower than the widest frame.
  // Four 30x30 frames take 32x32 cells, area 4096; the root of 4710.4 rounds up to 69, and the
  // next line makes it 72, a multiple of 4.
  int width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(area * 1.15))));
  width = (width + 3) / 4 * 4;

  struct Place {
    int x, y;
  };
  std::vector<Place> places(order.size());
  int x = 0, y = 0, shelf = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    int w = fw(order[i]) + kPad, h = fh(order[i]) + kPad;
    // Starts a new shelf when the row is full. In a sheet 72 wide, 32-wide cells fit twice, and
    // the third goes to x=0, y=32. With the tallest frames first, a shelf's first frame sets its
    // height.
    if (x + w > width) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    places[i] = {x, y};
    x += w;
    shelf = std::max(shelf, h);
  }
  // At least 1, so a sheet without frames still has a picture to write.
  int height = std::max(y + shelf, 1);

  Image atlas(width, height);
  for (size_t i = 0; i < order.size(); ++i) {
    const Image& im = order[i]->image;
    // The row copies trust w and h, so a frame whose buffer does not match them is not copied,
    // though it keeps its place and its entry.
    if (im.px.size() != static_cast<size_t>(im.w) * im.h * 4) continue;
    for (int r = 0; r < im.h; ++r) {
      std::memcpy(atlas.at(places[i].x, places[i].y + r), im.at(0, r),
                  static_cast<size_t>(im.w) * 4);
    }
  }

  // The sheet names its texture relative to its own folder.
  std::string texName = std::filesystem::path(pngRel)
                            .lexically_relative(std::filesystem::path(plistRel).parent_path())
                            .generic_string();

  // Sorts indices rather than frames, because places runs parallel to order and must stay matched
  // to it.
  std::vector<size_t> byName(order.size());
  for (size_t i = 0; i < byName.size(); ++i) byName[i] = i;
  std::sort(byName.begin(), byName.end(),
            [&](size_t a, size_t b) { return order[a]->name < order[b]->name; });

  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
  for (size_t i : byName) {
    const SheetFrame* f = order[i];
    int w = fw(f), h = fh(f);
    xml += "    <key>" + xmlEscape(f->name) + "</key>\n    <dict>\n";
    xml += "      <key>frame</key>\n      <string>" + fmtRect(places[i].x, places[i].y, w, h) +
           "</string>\n";
    // Frames are stored untrimmed and unrotated, so the offset is zero and the source size equals
    // the frame size.
    xml += "      <key>offset</key>\n      <string>{0,0}</string>\n";
    xml += "      <key>rotated</key>\n      <false/>\n";
    xml += "      <key>sourceColorRect</key>\n      <string>" + fmtRect(0, 0, w, h) + "</string>\n";
    xml += "      <key>sourceSize</key>\n      <string>" + fmtPoint(w, h) + "</string>\n";
    xml += "    </dict>\n";
  }
  xml += "  </dict>\n  <key>metadata</key>\n  <dict>\n";
  xml += "    <key>format</key>\n    <integer>2</integer>\n";
  xml += "    <key>realTextureFileName</key>\n    <string>" + xmlEscape(texName) + "</string>\n";
  xml += "    <key>size</key>\n    <string>" + fmtPoint(width, height) + "</string>\n";
  xml += "    <key>textureFileName</key>\n    <string>" + xmlEscape(texName) + "</string>\n";
  xml += "  </dict>\n</dict>\n</plist>\n";

  // The plist goes last and only after the picture succeeded, so a failed picture write never
  // leaves a new plist describing it.
  return writePng(ctx, pngRel, atlas) && writeText(ctx, plistRel, xml);
}

}  // namespace assetgen
