/*
 * Lets a test make its own pictures and sprite sheets instead of relying on the game's. The
 * fixture points the asset root at its temporary folder before the test body runs, so a file
 * written under a name can be loaded by that name. Entries from frameXml are joined into the
 * frames of sheetXml, and the resulting text is saved with writeText.
 */
#include "tests/support/GfxFixtures.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/gfx/Texture2D.h"

namespace {

void makeParent(const std::string& path) {
  // Opening a file for writing does not create folders, so a name such as "bg/a.png" needs its
  // "bg" made first.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
}

std::string num(float v) {
  char buf[32];
  // %g drops trailing zeros, so 32 is written as "32" and 0.5 as "0.5".
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

void AssetDirTest::SetUp() {
  HeadlessTest::SetUp();
  // Must follow the base SetUp, which sets the root to the game's content and would undo this.
  engine::FileUtils::getInstance().setAssetRoot(assets.path());
}

void AssetDirTest::writePicture(const std::string& name, int width, int height,
                                const std::function<engine::Color4B(int x, int y)>& pixel) {
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      engine::Color4B c = pixel(x, y);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  }
  makeParent(assets.file(name));
  ASSERT_TRUE(engine::writePng(assets.file(name), width, height, rgba)) << name;
}

void AssetDirTest::writeText(const std::string& name, const std::string& text) {
  makeParent(assets.file(name));
  std::ofstream(assets.file(name), std::ios::binary) << text;
}

std::string sheetXml(const std::string& frames, const std::string& metadata) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
      "<key>frames</key><dict>\n" +
      frames + "</dict>\n";
  if (!metadata.empty()) xml += "<key>metadata</key><dict>" + metadata + "</dict>\n";
  return xml + "</dict></plist>\n";
}

std::string frameXml(const std::string& name, engine::Rect rect, bool rotated, engine::Point offset,
                     engine::Size source) {
  // The default size has width 0 and means an untrimmed frame: a 10 by 20 rect then gets the
  // source size {10,20}.
  if (source.width <= 0) source = rect.size;
  return "<key>" + name + "</key><dict>" + "<key>frame</key><string>{{" + num(rect.origin.x) + "," +
         num(rect.origin.y) + "},{" + num(rect.size.width) + "," + num(rect.size.height) +
         "}}</string>" + "<key>offset</key><string>{" + num(offset.x) + "," + num(offset.y) +
         "}</string>" + "<key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
         "<key>sourceSize</key><string>{" + num(source.width) + "," + num(source.height) +
         "}</string></dict>\n";
}
