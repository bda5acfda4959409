#pragma once
// A decoded picture. Pixels may be decoded on any thread; the renderer's texture is made lazily on
// the main thread the first time it is drawn, after which the pixels are dropped.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Renderer.h"

namespace engine {

class Texture2D : public Ref {
 public:
  // Takes RGBA pixels, rows from the top.
  static Texture2D* createWithPixels(int width, int height, std::vector<uint8_t> rgba,
                                     const std::string& key = {});
  // Decodes PNG or JPEG bytes (SDL_image); null when they do not decode.
  static Texture2D* createWithFileData(const std::vector<uint8_t>& data, const std::string& key = {});
  // The same without the autorelease pool (which belongs to the main thread): for loader threads.
  static RefPtr<Texture2D> makeWithPixels(int width, int height, std::vector<uint8_t> rgba,
                                          const std::string& key = {});
  static RefPtr<Texture2D> makeWithFileData(const std::vector<uint8_t>& data,
                                            const std::string& key = {});
  ~Texture2D() override;

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
  const std::string& getKey() const { return key_; }
  // The renderer's handle, made on first use (main thread only). 0 without a renderer.
  TextureHandle handle(Renderer& renderer);

  // Whether pictures read from files are decoded to pixels (the default). A host that draws
  // nothing (the null renderer) turns this off: files then give their size alone, read from the
  // header, which is all the layout needs, and decoding every picture of every loading screen
  // no longer dominates a headless run. A file whose header is not understood is decoded.
  static void setDecodePixels(bool decode);
  static bool decodesPixels();

 private:
  Texture2D() = default;
  int width_ = 0, height_ = 0;
  std::string key_;
  std::vector<uint8_t> pixels_;
  bool sizeOnly_ = false;  // read without pixels (setDecodePixels(false))
  Renderer* owner_ = nullptr;
  uint64_t ownerSerial_ = 0;  // tells a live owner from a new renderer at the same address
  TextureHandle handle_ = 0;
};

// Decodes an image file's bytes to RGBA (rows from the top). Thread-safe.
bool decodeImage(const std::vector<uint8_t>& data, int& width, int& height, std::vector<uint8_t>& rgba);
// The width and height from a PNG or JPEG header, without decoding; false when not understood.
bool readImageSize(const std::vector<uint8_t>& data, int& width, int& height);
// Writes RGBA pixels (rows from the top) as a PNG file.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
