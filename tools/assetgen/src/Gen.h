#pragma once
// Shared pieces of the content generator: the output context, pictures, sheets, and the entry
// points of each generator module.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// RGBA pixels, rows from the top.
struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  Image() = default;
  Image(int width, int height, Rgba fill = {0, 0, 0, 0});
  uint8_t* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
  const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

struct Context {
  std::filesystem::path sourceDir;  // the authored assets/ folder
  std::filesystem::path outDir;     // the content tree being written
  std::string fontPath;             // the Chinese system font (fonts-wqy-microhei)
};

// Output helpers (Output.cpp). Names are relative to the content tree; folders are made as needed.
bool writeFile(const Context& ctx, const std::string& rel, const std::vector<uint8_t>& bytes);
bool writeText(const Context& ctx, const std::string& rel, const std::string& text);
bool writePng(const Context& ctx, const std::string& rel, const Image& img);
bool writeJpeg(const Context& ctx, const std::string& rel, const Image& img);
std::vector<uint8_t> encodePng(const Image& img);

struct SheetFrame {
  std::string name;  // the frame name the game asks for ("btn_start1.png")
  Image image;
};
// Packs frames into one atlas (deterministic shelf packing) and writes the PNG and the property
// list in the common sprite-sheet layout, with the PNG's name in its metadata. Writing a sheet that
// this run already wrote adds the new frames to it (a name given twice keeps the first).
bool writeSheet(const Context& ctx, const std::string& plistRel, const std::string& pngRel,
                const std::vector<SheetFrame>& frames);

// Generator modules; each writes its part of the tree and returns false on a hard failure.
bool generateSounds(const Context& ctx);      // Music/mp3/*.mp3
bool generateFonts(const Context& ctx);       // Font/*.fnt and their pages
bool generateArmatures(const Context& ctx);   // Xml/*.ExportJson with their sheets
bool generateFighters(const Context& ctx);    // enemy and boss sheets
bool generateBattleEffects(const Context& ctx);  // skill effects, hit sparks, death puff

}  // namespace assetgen
