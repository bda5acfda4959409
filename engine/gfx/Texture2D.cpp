/*
 * Turns encoded pictures into RGBA pixels and holds them until a renderer takes them. Loading runs
 * through makeWithFileData, which decodes the bytes or, with decoding off, takes just the size
 * from the header; the create functions hand the same results to the autorelease pool. The first
 * handle() call uploads the pixels, frees them and ties the texture to that renderer, and the
 * destructor gives the handle back to that renderer alone. Pixel rows are packed at width * 4
 * bytes with no padding.
 */
#include "engine/gfx/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/base/Log.h"
#include "engine/gfx/Renderers.h"

namespace engine {
namespace {

// Larger than any picture we ship; keeps a damaged header from asking for gigabytes.
constexpr int kMaxSide = 16384;

// IMG_Init keeps global state; do it once before any thread decodes.
void initImageLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// With both sides in 1..16384, a row is at most 65536 bytes and a whole picture 1 GiB, so the int
// and size_t products built from them do not overflow.
bool validSize(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

}  // namespace

bool decodeImage(const std::vector<uint8_t>& data, int& width, int& height,
                 std::vector<uint8_t>& rgba) {
  // SDL takes the length as an int, so a larger buffer would turn into a wrong length in the cast
  // below.
  if (data.empty() || data.size() > static_cast<size_t>(INT_MAX)) return false;
  initImageLibrary();
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  if (rw == nullptr) return false;
  // The 1 makes SDL_image close rw itself, even on failure, so no path here frees it.
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (loaded == nullptr) return false;
  // Without a colour key a conversion is a plain copy: made straight into the pixels kept, so a
  // large sheet is not held three times over (decoded, converted, kept) while it loads.
  if (!SDL_HasColorKey(loaded) && validSize(loaded->w, loaded->h)) {
    std::vector<uint8_t> pixels(static_cast<size_t>(loaded->w) * static_cast<size_t>(loaded->h) * 4);
    // The surface borrows the vector's memory: freeing it leaves the pixels in place, ready to be
    // moved out.
    SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), loaded->w, loaded->h, 32,
                                                           loaded->w * 4, SDL_PIXELFORMAT_RGBA32);
    // Blending must be off, or the blit would mix the picture with the zeroed target: white at
    // alpha 128 would come out as grey 128 instead of 255.
    const bool copied = into != nullptr &&
                        SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE) == 0 &&
                        SDL_BlitSurface(loaded, nullptr, into, nullptr) == 0;
    if (into != nullptr) SDL_FreeSurface(into);
    if (copied) {
      width = loaded->w;
      height = loaded->h;
      rgba = std::move(pixels);
    }
    SDL_FreeSurface(loaded);
    return copied;
  }
  // Reached with a colour key, which the conversion turns into transparent alpha, or with a size
  // out of range, which validSize then rejects.
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (converted == nullptr) return false;
  bool ok = validSize(converted->w, converted->h);
  if (ok) {
    width = converted->w;
    height = converted->h;
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    SDL_LockSurface(converted);
    const auto* src = static_cast<const uint8_t*>(converted->pixels);
    for (int y = 0; y < height; ++y) {
      // Copied row by row because the surface's pitch may be wider than the packed row.
      std::memcpy(&rgba[row * static_cast<size_t>(y)],
                  src + static_cast<size_t>(y) * converted->pitch, row);
    }
    SDL_UnlockSurface(converted);
  }
  SDL_FreeSurface(converted);
  return ok;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (!validSize(width, height) ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    ENGINE_ERROR("writePng %s: %dx%d does not match %zu bytes of pixels", path.c_str(), width,
                 height, rgba.size());
    return false;
  }
  initImageLibrary();
  // SDL only reads through this pointer when saving.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    ENGINE_ERROR("writePng %s: %s", path.c_str(), SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) ENGINE_ERROR("writePng %s: %s", path.c_str(), IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

// The byte count must match exactly: a 2x2 picture needs 16. A mismatch is logged and gives an
// empty pointer.
RefPtr<Texture2D> Texture2D::makeWithPixels(int width, int height, std::vector<uint8_t> rgba,
                                            const std::string& key) {
  if (!validSize(width, height) ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    ENGINE_ERROR("texture '%s': %dx%d does not match %zu bytes of pixels", key.c_str(), width,
                 height, rgba.size());
    return {};
  }
  auto* t = new Texture2D();
  t->width_ = width;
  t->height_ = height;
  t->key_ = key;
  t->pixels_ = std::move(rgba);
  RefPtr<Texture2D> out(t);
  t->release();  // the RefPtr holds the one reference
  return out;
}

namespace {
// Atomic because loader threads read it; a change affects only textures made afterwards.
std::atomic<bool> decodePixels{true};

// The first byte weighs most: 0x01 0x2C gives 1 * 256 + 44 = 300.
int bigEndian(const uint8_t* p, int bytes) {
  int v = 0;
  for (int i = 0; i < bytes; ++i) v = v * 256 + p[i];
  return v;
}
}  // namespace

void Texture2D::setDecodePixels(bool decode) { decodePixels = decode; }
bool Texture2D::decodesPixels() { return decodePixels; }

// Leaves width and height untouched on false. The 24 bytes asked of a PNG cover the signature (8),
// the chunk's length and type (8) and the two sizes (8).
bool readImageSize(const std::vector<uint8_t>& data, int& width, int& height) {
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const size_t n = data.size();
  const uint8_t* d = data.data();
  int w = 0, h = 0;
  if (n >= 24 && std::memcmp(d, kPng, 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0) {
    w = bigEndian(d + 16, 4);
    h = bigEndian(d + 20, 4);
  } else if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
    // JPEG: walk the segments to the frame header (SOF0..SOF15 but DHT, JPG and DAC).
    size_t i = 2;
    // From i: 0xFF, marker, length (2), precision (1), height (2), width (2); the bound keeps all
    // of these inside the data.
    while (i + 9 < n && d[i] == 0xFF) {
      const uint8_t marker = d[i + 1];
      const size_t len = static_cast<size_t>(bigEndian(d + i + 2, 2));
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
        h = bigEndian(d + i + 5, 2);
        w = bigEndian(d + i + 7, 2);
        break;
      }
      // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
      // puts the next at 20.
      if (len < 2) return false;
      i += 2 + len;
    }
  }
  if (w <= 0 || h <= 0 || !validSize(w, h)) return false;
  width = w;
  height = h;
  return true;
}

RefPtr<Texture2D> Texture2D::makeWithFileData(const std::vector<uint8_t>& data,
                                              const std::string& key) {
  int w = 0, h = 0;
  // When the header gives no size, control falls through to a full decode even with decoding off.
  if (!decodePixels && readImageSize(data, w, h)) {
    auto* t = new Texture2D();
    t->width_ = w;
    t->height_ = h;
    t->key_ = key;
    t->sizeOnly_ = true;
    RefPtr<Texture2D> out(t);
    t->release();
    return out;
  }
  std::vector<uint8_t> rgba;
  if (!decodeImage(data, w, h, rgba)) {
    ENGINE_WARN("picture '%s' does not decode", key.c_str());
    return {};
  }
  return makeWithPixels(w, h, std::move(rgba), key);
}

namespace {
// The added reference is the one the pool later drops; without it the object would be released
// twice, by t and by the pool.
Texture2D* autoreleased(RefPtr<Texture2D> t) {
  if (!t) return nullptr;
  t->retain();
  t->autorelease();
  return t.get();
}
}  // namespace

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba,
                                       const std::string& key) {
  return autoreleased(makeWithPixels(width, height, std::move(rgba), key));
}

Texture2D* Texture2D::createWithFileData(const std::vector<uint8_t>& data, const std::string& key) {
  return autoreleased(makeWithFileData(data, key));
}

Texture2D::~Texture2D() {
  // The serial is compared before owner_ is used, since the renderer may have gone before the
  // texture.
  if (owner_ != nullptr && handle_ != 0 && rendererSerial(owner_) == ownerSerial_) {
    owner_->destroyTexture(handle_);
  }
}

TextureHandle Texture2D::handle(Renderer& renderer) {
  // Also returns a stored 0, so a failed upload is neither retried nor logged again on each draw.
  if (owner_ == &renderer && rendererSerial(owner_) == ownerSerial_) return handle_;
  if (owner_ != nullptr) {
    // The pixels went with the first upload: another renderer cannot get this picture.
    ENGINE_WARN("texture '%s' was made by another renderer; not drawn", key_.c_str());
    handle_ = 0;
  } else {
    if (!pixels_.empty()) {
      handle_ = renderer.createTexture(width_, height_, pixels_.data());
    } else if (sizeOnly_) {
      handle_ = renderer.createTexture(width_, height_, nullptr);
    }
    if (handle_ == 0) {
      ENGINE_ERROR("texture '%s' (%dx%d) could not be made by the %s renderer", key_.c_str(),
                   width_, height_, renderer.name());
    }
    // clear() alone would keep the capacity; shrink_to_fit asks for the memory back.
    pixels_.clear();
    pixels_.shrink_to_fit();
  }
  owner_ = &renderer;
  ownerSerial_ = rendererSerial(&renderer);
  return handle_;
}

}  // namespace engine
