#pragma once
// Small pictures and sprite sheets written by a test into its own asset root.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "tests/support/Headless.h"

// A headless test whose asset root is an empty temporary folder.
class AssetDirTest : public HeadlessTest {
 protected:
  void SetUp() override;

  // A PNG under the asset root; `pixel(x, y)` with y from the top, as pictures are stored.
  void writePicture(const std::string& name, int width, int height,
                    const std::function<engine::Color4B(int x, int y)>& pixel);
  void writePicture(const std::string& name, int width, int height, engine::Color4B colour) {
    writePicture(name, width, height, [colour](int, int) { return colour; });
  }
  void writeText(const std::string& name, const std::string& text);

  TempDir assets;
};

// A property-list sprite sheet: `frames` are <key>name</key><dict>...</dict> pairs, `metadata`
// the inside of the metadata dict (none when empty).
std::string sheetXml(const std::string& frames, const std::string& metadata = {});
// One format-2 frame entry.
std::string frameXml(const std::string& name, engine::Rect rect, bool rotated = false,
                     engine::Point offset = {}, engine::Size source = {});
