// Contact sheets: every sheet's frames and every folder's loose pictures laid out on a checkerboard
// with their names, one PNG each, for a person to look over the content; and the game's own
// screenshots, a sheet of them, large enough to judge a screen by.
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "tools/assetgen/src/Canvas.h"
#include "tools/assetgen/src/Pictures.h"

namespace assetgen {

namespace {

namespace fs = std::filesystem;

bool loadPicture(const fs::path& path, Image& out) {
  SDL_Surface* raw = IMG_Load(path.string().c_str());
  if (!raw) return false;
  // Every picture is converted to four bytes per pixel in R, G, B, A order, so the row copy below
  // fits whatever format the file held. raw is freed before s is tested, so a failed conversion
  // leaks nothing, and out is assigned only once both steps have worked.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;
  out = Image(s->w, s->h);
  for (int y = 0; y < s->h; ++y) {
    // Rows are copied one at a time because a surface's pitch may be larger than w * 4.
    std::copy_n(static_cast<uint8_t*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4,
                out.at(0, y));
  }
  SDL_FreeSurface(s);
  return true;
}

// How a sheet lays its pictures out: cells of thumbW x thumbH (a picture is shrunk to fit, never
// grown), `cols` to a row (0: about as many rows as columns), each with a label under it.
struct SheetLayout {
  int thumbW = 180;
  int thumbH = 180;
  int cols = 0;
  int label = 13;        // the label's text size
  bool checker = true;   // a checkerboard behind each picture shows what is clear
  bool sizes = true;     // the label gives the picture's size
};

bool drawSheet(const std::vector<SheetFrame>& frames, const std::string& title,
               const fs::path& file, const std::string& font, const SheetLayout& lay = {}) {
  constexpr int kPad = 10;
  const int kLabel = lay.label * 2 + 8;
  int cols = lay.cols > 0
                 ? lay.cols
                 : std::clamp(static_cast<int>(std::ceil(std::sqrt(frames.size() * 1.4))), 1, 10);
  int rows = (static_cast<int>(frames.size()) + cols - 1) / cols;
  int cw = lay.thumbW + kPad, ch = lay.thumbH + kLabel + kPad;
  Image out(cols * cw + kPad, rows * ch + 50, {40, 40, 48, 255});
  TextStyle head;
  head.size = 22;
  drawText(out, font, title + "  (" + std::to_string(frames.size()) + ")", head, out.w / 2.f, 22);
  for (size_t i = 0; i < frames.size(); ++i) {
    int x = kPad + static_cast<int>(i % cols) * cw, y = 46 + static_cast<int>(i / cols) * ch;
    for (int ty = 0; lay.checker && ty < lay.thumbH; ty += 12) {
      for (int tx = 0; tx < lay.thumbW; tx += 12) {
        bool dark = ((tx + ty) / 12) % 2;
        fillRect(out, x + tx, y + ty, std::min(12, lay.thumbW - tx), std::min(12, lay.thumbH - ty),
                 dark ? Rgba{90, 90, 100, 255} : Rgba{130, 130, 140, 255});
      }
    }
    const Image& im = frames[i].image;
    float s = std::min(1.f, std::min(static_cast<float>(lay.thumbW) / std::max(im.w, 1),
                                     static_cast<float>(lay.thumbH) / std::max(im.h, 1)));
    float w = im.w * s, h = im.h * s;
    blitScaled(out, im, x + (lay.thumbW - w) / 2, y + (lay.thumbH - h) / 2, w, h);
    TextStyle ts;
    ts.size = lay.label;
    std::string label = frames[i].name;
    if (lay.sizes) label += " " + std::to_string(im.w) + "x" + std::to_string(im.h);
    drawTextFit(out, font, label, ts, static_cast<float>(x),
                static_cast<float>(y + lay.thumbH + 2), static_cast<float>(lay.thumbW),
                static_cast<float>(kLabel - 4));
  }
  Context ctx{{}, file.parent_path(), {}};
  return writePng(ctx, file.filename().string(), out);
}

// Turns a relative path into a single file name, so "ui/icons" becomes "ui_icons". Callers pass
// generic_string(), which uses '/' on every platform.
std::string flat(const std::string& rel) {
  std::string s = rel;
  std::replace(s.begin(), s.end(), '/', '_');
  return s;
}

}  // namespace

// Sheets are drawn before folders, because the first loop collects the textures that the second
// must leave out. A picture that fails to decode or write makes the result false, but the rest are
// still drawn.
bool drawContactSheets(const std::string& treeName, const std::string& outName,
                       const std::string& font) {
  fs::path tree(treeName), outDir(outName);
  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (!fs::is_directory(tree) || ec) {
    std::fprintf(stderr, "assetgen: contact sheets need a tree and a folder to write to\n");
    return false;
  }
  std::vector<fs::path> plists;
  std::map<std::string, std::vector<fs::path>> folders;
  for (const auto& e : fs::recursive_directory_iterator(tree)) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    if (ext == ".plist") plists.push_back(e.path());
    if (ext == ".png" || ext == ".jpg")
      folders[fs::relative(e.path().parent_path(), tree).generic_string()].push_back(e.path());
  }
  // Directory iteration has no set order, so paths are sorted to keep the output the same from run
  // to run.
  std::sort(plists.begin(), plists.end());
  std::set<fs::path> textures;
  bool ok = true;
  for (const auto& p : plists) {
    std::vector<SheetFrame> frames;
    if (!readSheetFrames(p, frames)) continue;  // not a sprite sheet (the particle file)
    // Recorded only after the frames were read, so a picture beside some other kind of plist still
    // appears with its folder's loose pictures.
    textures.insert(fs::path(p).replace_extension(".png"));
    std::string rel = fs::relative(p, tree).generic_string();
    ok &= drawSheet(
        frames, rel,
        outDir / ("sheet_" + flat(fs::path(rel).replace_extension("").generic_string()) + ".png"),
        font);
  }
  for (auto& [folder, files] : folders) {
    std::sort(files.begin(), files.end());
    std::vector<SheetFrame> pictures;
    for (const auto& f : files) {
      if (textures.count(f)) continue;
      Image im;
      if (!loadPicture(f, im)) {
        std::fprintf(stderr, "assetgen: %s does not decode\n", f.string().c_str());
        ok = false;
        continue;
      }
      pictures.push_back({f.filename().string(), std::move(im)});
    }
    for (size_t start = 0; start < pictures.size();
         start += 60) {  // big folders over several pages
      std::vector<SheetFrame> page(pictures.begin() + start,
                                   pictures.begin() + std::min(pictures.size(), start + 60));
      // The first page has no number and later ones count from 2: 130 pictures give pages of 60,
      // 60 and 10, ending in nothing, "_2" and "_3". The tree's own folder has the relative path
      // ".", which is named "root".
      std::string name = "folder_" + flat(folder == "." ? "root" : folder) +
                         (start ? "_" + std::to_string(start / 60 + 1) : "");
      ok &= drawSheet(page, folder, outDir / (name + ".png"), font);
    }
  }
  return ok;
}

bool drawScreenSheet(const std::string& outName, const std::string& title,
                     const std::vector<std::string>& shots, const std::string& font) {
  // Four to a row at half the default frame's width: a screen's words stay readable.
  constexpr int kThumbW = 568, kCols = 4;
  std::vector<SheetFrame> pictures;
  bool ok = true;
  for (const auto& shot : shots) {
    Image im;
    if (!loadPicture(shot, im)) {
      std::fprintf(stderr, "assetgen: %s does not decode\n", shot.c_str());
      ok = false;
      continue;
    }
    pictures.push_back({fs::path(shot).stem().string(), std::move(im)});
  }
  if (pictures.empty()) {
    std::fprintf(stderr, "assetgen: no screenshots for the sheet %s\n", outName.c_str());
    return false;
  }
  // The cells take the first shot's shape: every shot of a sheet has the same frame.
  const Image& first = pictures.front().image;
  SheetLayout lay;
  lay.thumbW = kThumbW;
  lay.thumbH = std::max(1, kThumbW * first.h / std::max(first.w, 1));
  lay.cols = kCols;
  lay.label = 18;
  lay.checker = false;
  lay.sizes = false;
  const fs::path file(outName);
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  return drawSheet(pictures, title, file.has_parent_path() ? file : fs::path(".") / file, font,
                   lay) &&
         ok;
}

}  // namespace assetgen
