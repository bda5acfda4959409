#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/gfx/Renderers.h"

namespace engine {
namespace {

constexpr int kMaxFrameSide = 16384;

SDL_BlendMode sdlBlend(BlendMode m) {
  return m == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// SDL's software renderer copies two triangles that make an axis-aligned rectangle as one scaled
// rectangle: much faster than filling triangles, and truer to the picture (its triangle filler
// shifts a magnified picture by about half a texel). It sees the rectangle only when the triangles
// share the top-left to bottom-right diagonal, and the copy has two faults: a picture turned a
// quarter comes out mirrored across that diagonal, and one cut by the clip rectangle can round its
// source away (a stretched 1x1 picture vanishes). So rectangles go out in the order it copies,
// unless turned a quarter or cut by the clip: those share the other diagonal and are filled.
struct RectQuad {
  const SDL_Vertex* corner[4];  // top-left, top-right, bottom-right, bottom-left (SDL's y down)
  float x0, y0, x1, y1;
};

// Whether two triangles (six vertices) cover an axis-aligned rectangle exactly.
bool asRect(const SDL_Vertex* v, RectQuad& q) {
  q.x0 = q.x1 = v[0].position.x;
  q.y0 = q.y1 = v[0].position.y;
  for (int i = 1; i < 6; ++i) {
    q.x0 = std::min(q.x0, v[i].position.x), q.x1 = std::max(q.x1, v[i].position.x);
    q.y0 = std::min(q.y0, v[i].position.y), q.y1 = std::max(q.y1, v[i].position.y);
  }
  if (q.x0 == q.x1 || q.y0 == q.y1) return false;
  int corner[6];
  for (int i = 0; i < 6; ++i) {
    const SDL_FPoint& p = v[i].position;
    if ((p.x != q.x0 && p.x != q.x1) || (p.y != q.y0 && p.y != q.y1)) return false;
    corner[i] = p.y == q.y0 ? (p.x == q.x0 ? 0 : 1) : (p.x == q.x1 ? 2 : 3);
    q.corner[corner[i]] = &v[i];
  }
  // Each triangle has three corners, and the two leave out opposite ones.
  int left[2];
  for (int t = 0; t < 2; ++t) {
    const int* c = corner + 3 * t;
    if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) return false;
    left[t] = 6 - c[0] - c[1] - c[2];
  }
  return (left[0] + 2) % 4 == left[1];
}

// A picture's pixels are looked at once, when it is uploaded, in square tiles of this many texels.
constexpr int kTile = 32;

// What the pixels say about drawing a picture on the software renderer: a picture with no
// see-through pixel needs no blending, and the wholly clear tiles of a mostly empty one need not
// be drawn at all.
struct Coverage {
  bool opaque = false;
  int columns = 0, rows = 0;  // no grid when too few tiles are empty to be worth skipping
  std::vector<uint8_t> used;  // per tile, rows from the top: some pixel is not wholly clear

  bool usedAt(int column, int row) const { return used[static_cast<size_t>(row) * columns + column] != 0; }
};

Coverage coverageOf(int width, int height, const uint8_t* rgba) {
  Coverage c;
  const int columns = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
  std::vector<uint8_t> used(static_cast<size_t>(columns) * rows, 0);
  uint8_t lowest = 255;
  for (int y = 0; y < height; ++y) {
    const uint8_t* alpha = rgba + static_cast<size_t>(y) * width * 4 + 3;
    uint8_t* tiles = &used[static_cast<size_t>(y / kTile) * columns];
    for (int x = 0; x < width; ++x) {
      const uint8_t a = alpha[4 * x];
      lowest = std::min(lowest, a);
      tiles[x / kTile] |= static_cast<uint8_t>(a != 0);
    }
  }
  c.opaque = lowest == 255;
  const size_t empty = static_cast<size_t>(std::count(used.begin(), used.end(), 0));
  // A quarter of the tiles or more: below that the extra copies cost more than they save.
  if (used.size() > 1 && empty * 4 >= used.size()) {
    c.columns = columns;
    c.rows = rows;
    c.used = std::move(used);
  }
  return c;
}

// A rectangle of tiles, columns c0..c1 and rows r0..r1.
struct TileBlock {
  int c0, c1, r0, r1;
};

// One uploaded picture.
struct Picture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  Coverage coverage;
  // Its mirror image, made the first time the picture is drawn mirrored on the software renderer:
  // SDL mirrors a copy through two scratch surfaces each time, and filters it again when scaled.
  SDL_Texture* mirrored = nullptr;
  Coverage mirroredCoverage;
};

// A scaled copy of (part of) a picture, or of its mirror image.
struct ScaledKey {
  TextureHandle handle;
  bool mirrored;
  SDL_Rect src;
  int w, h;
  bool operator==(const ScaledKey& o) const {
    return handle == o.handle && mirrored == o.mirrored && src.x == o.src.x && src.y == o.src.y &&
           src.w == o.src.w && src.h == o.src.h && w == o.w && h == o.h;
  }
};
// Pixels x .. x + n - 1 of row y, whose alpha is kept from `at` on.
struct AlphaRun {
  int y, x, n;
  size_t at;
};
struct Scaled {
  ScaledKey key;
  SDL_Texture* texture;
  Coverage coverage;
  uint64_t frame;  // last drawn
  // For drawing it faded: its pixels, read back when first drawn faded, and a copy with their
  // alpha scaled by the opacity, kept up to date while the opacity changes.
  std::vector<uint8_t> rgba;
  SDL_Texture* faded = nullptr;
  bool fadedMade = false;
  uint8_t fadedAlpha = 255;
  // Once made, only the alpha of the pixels that are not wholly clear changes: those runs of
  // pixels and their own alpha are kept instead of the pixels.
  std::vector<AlphaRun> runs;
  std::vector<uint8_t> alphas;
};
struct SeenScaled {
  ScaledKey key;
  uint64_t frame;
};
// Smaller ones cost little to scale each time; all the copies together hold at most this many
// frames' worth of pixels.
constexpr int64_t kScaledMinArea = 128 * 128;
// An opaque picture is copied unblended from this size up.
constexpr int64_t kUnblendedMinArea = 64 * 64;
constexpr int64_t kScaledAreaFrames = 4;
// Clear gaps shorter than this stay inside a run of a faded copy's pixels.
constexpr int kAlphaRunGap = 16;

// One SDL_Renderer: the window's or the software one on a surface. Consecutive triangles of one
// texture and blend go out as one SDL_RenderGeometry call; the vertex buffer is reused.
class SdlRenderer : public Renderer {
 public:
  // Takes the renderer, and the surface it draws into when it has one.
  SdlRenderer(const char* name, SDL_Renderer* renderer, SDL_Surface* surface, int width, int height)
      : name_(name),
        renderer_(renderer),
        surface_(surface),
        width_(width),
        height_(height) {
    registerRenderer(this);
    batch_.reserve(6 * 1024);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  }

  ~SdlRenderer() override {
    unregisterRenderer(this);
    if (!textures_.empty()) {
      ENGINE_LOG("%s renderer: %zu textures still alive at shutdown", name_, textures_.size());
    }
    dropScaled([](const Scaled&) { return true; });
    for (auto& [handle, picture] : textures_) destroyPicture(picture);
    if (zoom_) SDL_DestroyTexture(zoom_);
    if (frame_) SDL_DestroyTexture(frame_);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  // Draw into an offscreen frame and scale it into the window at present time.
  bool useFrameTarget() {
    if (!SDL_RenderTargetSupported(renderer_)) return false;
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_,
                               height_);
    if (frame_ == nullptr) return false;
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);  // the frame replaces the window's pixels
    return true;
  }

  const char* name() const override { return name_; }

  TextureHandle createTexture(int width, int height, const uint8_t* rgba) override {
    if (width <= 0 || height <= 0 || rgba == nullptr) return 0;
    SDL_Texture* t = upload(width, height, rgba);
    if (t == nullptr) return 0;
    TextureHandle h = nextHandle_++;
    if (nextHandle_ == 0) nextHandle_ = 1;
    Picture& p = textures_[h];
    p.texture = t;
    p.width = width;
    p.height = height;
    if (software_) p.coverage = coverageOf(width, height, rgba);
    return h;
  }

  void destroyTexture(TextureHandle handle) override {
    auto it = textures_.find(handle);
    if (it == textures_.end()) return;
    if (runOpen_ && runTexture_ == handle) endRun();
    dropScaled([handle](const Scaled& c) { return c.key.handle == handle; });
    destroyPicture(it->second);
    textures_.erase(it);
  }

  void clear(Color4B c) override {
    endRun();
    target();
    clearColor_ = c;
    if (software_) {
      // Left until something is drawn: the pictures that cover the frame unblended first (a
      // scrolling backdrop) take their part of it away.
      clearPending_ = true;
      clearRest_ = {0, 0, width_, height_};
      return;
    }
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
  }

  void drawTriangles(TextureHandle texture, const Vertex* vertices, int count,
                     BlendMode blend) override {
    count -= count % 3;
    if (count <= 0 || vertices == nullptr || clipEmpty_) return;
    Picture* picture = nullptr;
    if (texture != 0) {
      auto it = textures_.find(texture);
      if (it == textures_.end()) return;  // freed, or made by another renderer
      picture = &it->second;
    }
    startRun(texture, picture != nullptr ? picture->texture : nullptr, blend);
    target();
    const float h = static_cast<float>(height_);
    auto sdl = [h](const Vertex& v) {
      return SDL_Vertex{{v.x, h - v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
    };
    int i = 0;
    if (software_) {
      // Quads come as six vertices each.
      for (; i + 6 <= count; i += 6) {
        SDL_Vertex q[6];
        for (int k = 0; k < 6; ++k) q[k] = sdl(vertices[i + k]);
        RectQuad r;
        if (!asRect(q, r)) {
          batch_.insert(batch_.end(), q, q + 6);
          continue;
        }
        const SDL_Vertex* const* c = r.corner;
        bool turned = picture != nullptr && c[0]->tex_coord.x == c[1]->tex_coord.x;
        bool inside = !clipped_ || (r.x0 >= clip_.x && r.y0 >= clip_.y &&
                                    r.x1 <= clip_.x + clip_.w && r.y1 <= clip_.y + clip_.h);
        if (inside && !turned) {
          // The copy truncates the corner and the size apart, so two pictures that meet on a
          // fractional edge leave a pixel between them: give it whole-pixel edges.
          SDL_Vertex s[4] = {*c[0], *c[1], *c[2], *c[3]};
          const float x0 = std::round(r.x0), x1 = std::round(r.x1);
          const float y0 = std::round(r.y0), y1 = std::round(r.y1);
          s[0].position = {x0, y0}, s[1].position = {x1, y0};
          s[2].position = {x1, y1}, s[3].position = {x0, y1};
          if (picture != nullptr && copyRect(texture, *picture, blend, s)) continue;
          batch_.insert(batch_.end(), {s[0], s[1], s[2], s[0], s[2], s[3]});
        } else {
          batch_.insert(batch_.end(), {*c[3], *c[2], *c[1], *c[3], *c[1], *c[0]});
        }
      }
    }
    for (; i < count; ++i) batch_.push_back(sdl(vertices[i]));
  }

  void present() override {
    endZoom();
    endRun();
    settleClear();
    // Scaled copies not drawn in this frame, and sizes not seen in it, are let go.
    dropScaled([this](const Scaled& c) { return c.frame != frames_; });
    seenScaled_.erase(std::remove_if(seenScaled_.begin(), seenScaled_.end(),
                                     [this](const SeenScaled& c) { return c.frame != frames_; }),
                      seenScaled_.end());
    ++frames_;
    if (frame_) {
      bind(nullptr);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
      SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
  }

  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
    endRun();
    settleClear();
    if (surface_ == nullptr && frame_ == nullptr) return false;  // only the window's back buffer
    SDL_Texture* was = bound_;
    bind(frame_);
    rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    SDL_Rect all{0, 0, width_, height_};
    bool ok =
        SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGBA32, rgba.data(), width_ * 4) == 0;
    if (was != frame_) backTo(was);
    if (!ok) {
      ENGINE_ERROR("%s renderer: cannot read the frame: %s", name_, SDL_GetError());
      rgba.clear();
      return false;
    }
    width = width_;
    height = height_;
    return true;
  }

  // The scene is drawn moved by whole pixels into a frame-sized picture, then the part of it that
  // falls in the frame is scaled to fill the frame, unblended (the frame is opaque) and filtered
  // once. The part is whole pixels too, placed and sized within half a pixel of where the zoom
  // puts it; SDL scales a copy that reaches past the frame through a scratch picture, so it stays
  // inside. Only SDL's software renderer gains: elsewhere scaling costs nothing.
  bool beginZoom(const AffineTransform& zoom, AffineTransform& sceneWorld) override {
    if (!software_ || zoomFailed_ || zooming_ || clipped() || !(zoom.a > 1)) return false;
    if (zoom.b != 0 || zoom.c != 0 || zoom.a != zoom.d) return false;
    const float s = zoom.a;
    // Scene point (x, y) goes to (x - ox, y - oy) in the picture; frame pixel (0, 0) then lies
    // at (fx, fy), within half a pixel of the picture's corner.
    const float ox = std::round(-zoom.tx / s), oy = std::round(-zoom.ty / s);
    const float fx = -zoom.tx / s - ox, fy = -zoom.ty / s - oy;
    const int nx = static_cast<int>(std::lround(fx + width_ / s));
    const int ny = static_cast<int>(std::lround(fy + height_ / s));
    if (nx <= 0 || ny <= 0 || nx >= width_ || ny >= height_) return false;  // too little to zoom
    if (zoom_ == nullptr) {
      zoom_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                width_, height_);
      if (zoom_ == nullptr) {
        ENGINE_WARN("%s renderer: no zoom picture (%s); zoomed scenes are drawn picture by picture",
                    name_, SDL_GetError());
        zoomFailed_ = true;
        return false;
      }
      SDL_SetTextureScaleMode(zoom_, SDL_ScaleModeLinear);
      SDL_SetTextureBlendMode(zoom_, SDL_BLENDMODE_NONE);
    }
    endRun();
    // The zoomed picture will cover the whole frame unblended: a clear still to come there is
    // not needed, and the picture's own waits like the frame's.
    if (clearPending_ && bound_ == frame_) clearPending_ = false;
    settleClear();
    zooming_ = true;
    target();
    SDL_RenderSetClipRect(renderer_, nullptr);
    zoomSource_ = {0, height_ - ny, nx, ny};  // rows from the top
    // Only the part that is zoomed shows, with a pixel around it for the filter to read.
    const SDL_Rect all{0, 0, width_, height_};
    const SDL_Rect around{zoomSource_.x - 1, zoomSource_.y - 1, nx + 2, ny + 2};
    clearPending_ = true;
    SDL_IntersectRect(&around, &all, &clearRest_);
    frameToDrawing_ = AffineTransform::scale(static_cast<float>(nx) / static_cast<float>(width_),
                                             static_cast<float>(ny) / static_cast<float>(height_));
    sceneWorld = AffineTransform::translate(-ox, -oy);
    return true;
  }

  void endZoom() override {
    if (!zooming_) return;
    endRun();
    zooming_ = false;
    frameToDrawing_ = AffineTransform::identity();
    target();
    // The scene's clips were balanced: none is left.
    clipped_ = clipEmpty_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureAlphaMod(zoom_, 255);
    SDL_SetTextureColorMod(zoom_, 255, 255, 255);
    const SDL_Rect all{0, 0, width_, height_};
    SDL_RenderCopy(renderer_, zoom_, &zoomSource_, &all);
    ++drawCalls_;
  }

 protected:
  void applyClip(const Rect* rect) override {
    endRun();
    target();
    clipEmpty_ = false;
    clipped_ = false;
    if (rect == nullptr) {
      SDL_RenderSetClipRect(renderer_, nullptr);
      return;
    }
    // Frame y-up to SDL y-down; edges round to the nearest pixel boundary.
    int x0 = static_cast<int>(std::lround(rect->getMinX()));
    int x1 = static_cast<int>(std::lround(rect->getMaxX()));
    int top = height_ - static_cast<int>(std::lround(rect->getMaxY()));
    int bottom = height_ - static_cast<int>(std::lround(rect->getMinY()));
    if (x1 <= x0 || bottom <= top) {
      clipEmpty_ = true;  // SDL takes an empty rectangle as "no clip"
      return;
    }
    SDL_Rect r{x0, top, x1 - x0, bottom - top};
    SDL_RenderSetClipRect(renderer_, &r);
    clipped_ = true;
    clip_ = r;
  }

 private:
  SDL_Texture* upload(int width, int height, const uint8_t* rgba) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       width, height);
    if (t == nullptr) {
      ENGINE_ERROR("%s renderer: no %dx%d texture: %s", name_, width, height, SDL_GetError());
      return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);  // scaled pictures stay smooth
    return t;
  }

  static void destroyPicture(Picture& p) {
    SDL_DestroyTexture(p.texture);
    if (p.mirrored) SDL_DestroyTexture(p.mirrored);
  }

  // The window renderer draws into its frame texture between present()s, and a zoomed scene
  // goes into its own picture.
  void target() { bind(zooming_ ? zoom_ : frame_); }
  void bind(SDL_Texture* t) {
    if (bound_ == t) return;
    settleClear();
    SDL_SetRenderTarget(renderer_, t);
    bound_ = t;
  }

  // Consecutive draws of one picture and blend are one run: one draw call as counted, and one
  // geometry batch for what is not copied as a rectangle.
  void startRun(TextureHandle handle, SDL_Texture* texture, BlendMode blend) {
    if (runOpen_ && handle == runTexture_ && blend == runBlend_) return;
    endRun();
    runOpen_ = true;
    runTexture_ = handle;
    runBlend_ = blend;
    batchTexture_ = texture;
    ++drawCalls_;
  }

  void endRun() {
    flush();
    runOpen_ = false;
  }

  void flush() {
    if (batch_.empty()) return;
    settleClear();
    if (batchTexture_) {
      SDL_SetTextureBlendMode(batchTexture_, sdlBlend(runBlend_));
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(runBlend_));
    }
    if (SDL_RenderGeometry(renderer_, batchTexture_, batch_.data(), static_cast<int>(batch_.size()),
                           nullptr, 0) != 0 &&
        !reportedGeometryError_) {
      reportedGeometryError_ = true;
      ENGINE_ERROR("%s renderer: drawing failed: %s", name_, SDL_GetError());
    }
    batch_.clear();
  }

  // A picture's rectangle with whole-pixel corners s (top-left, top-right, bottom-right,
  // bottom-left), copied here rather than left to SDL's reading of the triangles, so that a
  // picture without a see-through pixel goes unblended (a plain copy when unscaled), a mirrored
  // one is copied from its mirror image, and an unscaled one skips its wholly clear tiles. The
  // source rectangle is found as SDL finds it, so the pixels are those SDL would copy. False for
  // what SDL would not copy as a rectangle either (shaded corners, no texels) and for pictures
  // flipped upside down, which are rare: those go out as triangles.
  bool copyRect(TextureHandle handle, Picture& p, BlendMode blend, const SDL_Vertex* s) {
    SDL_Color col = s[0].color;
    for (int k = 1; k < 4; ++k) {
      if (std::memcmp(&s[k].color, &col, sizeof col) != 0) return false;
    }
    int sx = static_cast<int>(s[0].tex_coord.x * p.width);
    int sy = static_cast<int>(s[0].tex_coord.y * p.height);
    int sw = static_cast<int>(s[2].tex_coord.x * p.width - sx);
    int sh = static_cast<int>(s[2].tex_coord.y * p.height - sy);
    if (sw == 0 || sh <= 0) return false;
    flush();  // what came before lies beneath
    SDL_Texture* texture = p.texture;
    const Coverage* coverage = &p.coverage;
    if (sw < 0) {
      sw = -sw;
      sx -= sw;
      texture = mirrorOf(p);
      if (texture == nullptr) return false;
      coverage = &p.mirroredCoverage;
      sx = p.width - sx - sw;
    }
    SDL_Rect src{sx, sy, sw, sh};
    const SDL_Rect whole{0, 0, p.width, p.height};
    if (!SDL_IntersectRect(&src, &whole, &src)) return true;  // no texel: SDL copies nothing
    SDL_Rect dst{static_cast<int>(s[0].position.x), static_cast<int>(s[0].position.y),
                 static_cast<int>(s[2].position.x - s[0].position.x),
                 static_cast<int>(s[2].position.y - s[0].position.y)};
    const bool mirrored = texture != p.texture;
    if (src.w != dst.w || src.h != dst.h) {
      if (Scaled* once = scaledCopy(handle, mirrored, texture, src, dst)) {
        texture = once->texture;
        coverage = &once->coverage;
        src = {0, 0, dst.w, dst.h};
        // SDL blends a picture whose opacity is not whole about four times slower than one whose
        // pixels carry it: a fading overlay over the whole screen is given those pixels.
        if (col.a != 255) {
          if (SDL_Texture* faded = fadedOf(*once, col.a)) {
            texture = faded;
            col.a = 255;
          }
        }
      }
    }
    SDL_BlendMode mode = sdlBlend(blend);
    // Small ones keep blending: SDL chooses its blitter again whenever a picture's blend changes,
    // which costs more than blending a few texels.
    if (blend == BlendMode::Alpha && coverage->opaque && col.a == 255 &&
        int64_t{dst.w} * dst.h >= kUnblendedMinArea) {
      mode = SDL_BLENDMODE_NONE;
    }
    if (mode == SDL_BLENDMODE_NONE) {
      clearUnder(dst);
    } else {
      settleClear();
    }
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetTextureAlphaMod(texture, col.a);
    SDL_SetTextureColorMod(texture, col.r, col.g, col.b);
    if (src.w == dst.w && src.h == dst.h) {
      copyUnscaled(texture, *coverage, src, dst);
    } else {
      SDL_RenderCopy(renderer_, texture, &src, &dst);
    }
    return true;
  }

  // A picture drawn scaled to the same size frame after frame (an overlay stretched over the
  // screen, a fighter on a frame that is not the design's) is scaled once into a copy of that
  // size, which is then copied unscaled. SDL scales exactly so into its own scratch surface before
  // blending, so the pixels are the same. A size seen only once (a zoom under way) is not kept,
  // and copies not drawn in the last frame are dropped at present.
  Scaled* scaledCopy(TextureHandle handle, bool mirrored, SDL_Texture* from, SDL_Rect src,
                     SDL_Rect dst) {
    const int64_t area = static_cast<int64_t>(dst.w) * dst.h;
    if (dst.w <= 0 || dst.h <= 0 || area < kScaledMinArea) return nullptr;
    const ScaledKey key{handle, mirrored, src, dst.w, dst.h};
    auto it = std::find_if(scaled_.begin(), scaled_.end(),
                           [&key](const Scaled& c) { return c.key == key; });
    if (it != scaled_.end()) {
      it->frame = frames_;
      return &*it;
    }
    auto seen = std::find_if(seenScaled_.begin(), seenScaled_.end(),
                             [&key](const SeenScaled& c) { return c.key == key; });
    if (seen == seenScaled_.end()) {
      seenScaled_.push_back({key, frames_});
      return nullptr;
    }
    const bool again = seen->frame + 1 == frames_;
    seen->frame = frames_;
    if (!again || scaledArea_ + area > kScaledAreaFrames * int64_t{width_} * height_) return nullptr;
    SDL_Texture* copy =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, dst.w, dst.h);
    if (copy == nullptr) return nullptr;
    std::vector<uint8_t> rgba(static_cast<size_t>(area) * 4);
    bool ok = SDL_SetRenderTarget(renderer_, copy) == 0;
    if (ok) {
      SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
      SDL_SetTextureAlphaMod(from, 255);
      SDL_SetTextureColorMod(from, 255, 255, 255);
      ok = SDL_RenderCopy(renderer_, from, &src, nullptr) == 0 &&
           SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                dst.w * 4) == 0;
    }
    backToFrame();
    if (!ok) {
      SDL_DestroyTexture(copy);
      return nullptr;
    }
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
    scaledArea_ += area;
    scaled_.push_back({key, copy, coverageOf(dst.w, dst.h, rgba.data()), frames_});
    return &scaled_.back();
  }

  // The scaled copy with its alpha scaled by `alpha` as SDL scales it ((a * alpha) / 255), so
  // only the blending's own rounding differs; null when SDL cannot make it or there is no room.
  SDL_Texture* fadedOf(Scaled& c, uint8_t alpha) {
    const int64_t area = static_cast<int64_t>(c.key.w) * c.key.h;
    if (c.faded == nullptr) {
      if (scaledArea_ + area > kScaledAreaFrames * int64_t{width_} * height_) return nullptr;
      c.faded = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                  c.key.w, c.key.h);
      if (c.faded == nullptr) return nullptr;
      SDL_SetTextureScaleMode(c.faded, SDL_ScaleModeLinear);
      scaledArea_ += area;
    }
    if (c.fadedMade && c.fadedAlpha == alpha) return c.faded;
    uint8_t scaled[256];
    for (int a = 0; a < 256; ++a) scaled[a] = static_cast<uint8_t>(a * alpha / 255);
    void* pixels = nullptr;
    int pitch = 0;
    if (c.fadedMade) {
      // The software renderer hands out the picture's own pixels, colours kept: a fade (made
      // again every frame) writes only the alpha of what is not wholly clear.
      if (SDL_LockTexture(c.faded, nullptr, &pixels, &pitch) != 0) return nullptr;
      for (const AlphaRun& r : c.runs) {
        uint8_t* to = static_cast<uint8_t*>(pixels) + static_cast<size_t>(r.y) * pitch +
                      static_cast<size_t>(r.x) * 4 + 3;
        const uint8_t* from = &c.alphas[r.at];
        for (int i = 0; i < r.n; ++i) to[4 * i] = scaled[from[i]];
      }
      SDL_UnlockTexture(c.faded);
      c.fadedAlpha = alpha;
      return c.faded;
    }
    if (c.rgba.empty()) {
      c.rgba.resize(static_cast<size_t>(area) * 4);
      bool ok = SDL_SetRenderTarget(renderer_, c.texture) == 0 &&
                SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, c.rgba.data(),
                                     c.key.w * 4) == 0;
      backToFrame();
      if (!ok) {
        c.rgba.clear();
        return nullptr;
      }
    }
    if (SDL_LockTexture(c.faded, nullptr, &pixels, &pitch) != 0) return nullptr;
    c.runs.clear();
    c.alphas.clear();
    for (int y = 0; y < c.key.h; ++y) {
      const uint8_t* from = &c.rgba[static_cast<size_t>(y) * c.key.w * 4];
      uint8_t* to = static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch;
      std::memcpy(to, from, static_cast<size_t>(c.key.w) * 4);
      for (int x = 3; x < c.key.w * 4; x += 4) to[x] = scaled[from[x]];
      for (int x = 0; x < c.key.w;) {
        if (from[4 * x + 3] == 0) {
          ++x;
          continue;
        }
        int end = x + 1, clear = 0;  // one past the last pixel with some alpha
        for (int k = end; k < c.key.w && clear < kAlphaRunGap; ++k) {
          if (from[4 * k + 3] != 0) {
            end = k + 1;
            clear = 0;
          } else {
            ++clear;
          }
        }
        c.runs.push_back({y, x, end - x, c.alphas.size()});
        for (int k = x; k < end; ++k) c.alphas.push_back(from[4 * k + 3]);
        x = end;
      }
    }
    SDL_UnlockTexture(c.faded);
    c.fadedMade = true;
    // The runs stand for the pixels from now on.
    c.rgba.clear();
    c.rgba.shrink_to_fit();
    c.fadedAlpha = alpha;
    return c.faded;
  }

  void dropScaled(const std::function<bool(const Scaled&)>& drop) {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
      if (drop(*it)) {
        const int64_t area = static_cast<int64_t>(it->key.w) * it->key.h;
        scaledArea_ -= it->faded != nullptr ? 2 * area : area;
        if (it->faded != nullptr) SDL_DestroyTexture(it->faded);
        SDL_DestroyTexture(it->texture);
        it = scaled_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // A picture copied unblended over `dst` (what of it shows) replaces the pixels there: a clear
  // still to come need not reach them when they take a whole side off what it has left.
  void clearUnder(SDL_Rect dst) {
    if (!clearPending_) return;
    const SDL_Rect shown = clipped_ ? clip_ : SDL_Rect{0, 0, width_, height_};
    SDL_Rect seen;
    SDL_Rect& r = clearRest_;
    // Nothing of what is left to clear is touched: the two do not meet.
    if (!SDL_IntersectRect(&dst, &shown, &seen) || !SDL_IntersectRect(&seen, &r, &seen)) return;
    const bool tall = seen.y == r.y && seen.h == r.h, wide = seen.x == r.x && seen.w == r.w;
    if (tall && seen.x == r.x) {
      r.x += seen.w, r.w -= seen.w;
    } else if (tall && seen.x + seen.w == r.x + r.w) {
      r.w -= seen.w;
    } else if (wide && seen.y == r.y) {
      r.y += seen.h, r.h -= seen.h;
    } else if (wide && seen.y + seen.h == r.y + r.h) {
      r.h -= seen.h;
    } else {
      settleClear();
      return;
    }
    if (r.w <= 0 || r.h <= 0) clearPending_ = false;
  }

  // The clear of the bound target, done now on what no picture has covered yet (SDL's clear
  // ignores the clip, and so does this).
  void settleClear() {
    if (!clearPending_) return;
    clearPending_ = false;
    const Color4B& c = clearColor_;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    if (clearRest_.w == width_ && clearRest_.h == height_) {
      SDL_RenderClear(renderer_);
      return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &clearRest_);
    SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
  }

  // After drawing into a scratch target: the frame again, whose clip SDL does not keep across
  // targets.
  void backToFrame() { backTo(bound_); }
  void backTo(SDL_Texture* t) {
    SDL_SetRenderTarget(renderer_, t);
    bound_ = t;
    SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
  }

  // An unscaled copy: only the part that can show (inside the frame and the clip), and of that
  // only the tiles with something in them, merged into as few rectangles as rows allow.
  void copyUnscaled(SDL_Texture* texture, const Coverage& coverage, SDL_Rect src, SDL_Rect dst) {
    SDL_Rect shown = clipped_ ? clip_ : SDL_Rect{0, 0, width_, height_};
    SDL_Rect seen;
    if (!SDL_IntersectRect(&dst, &shown, &seen)) return;
    src = {src.x + seen.x - dst.x, src.y + seen.y - dst.y, seen.w, seen.h};
    dst = seen;
    if (coverage.used.empty()) {
      SDL_RenderCopy(renderer_, texture, &src, &dst);
      return;
    }
    const int dx = dst.x - src.x, dy = dst.y - src.y;
    const int c0 = src.x / kTile, c1 = (src.x + src.w - 1) / kTile;
    const int r0 = src.y / kTile, r1 = (src.y + src.h - 1) / kTile;
    // Runs of used tiles in a row; a run the row above had too grows downwards.
    std::vector<TileBlock>& open = blocks_;
    open.clear();
    auto emit = [&](const TileBlock& b) {
      const int x0 = std::max(src.x, b.c0 * kTile), x1 = std::min(src.x + src.w, (b.c1 + 1) * kTile);
      const int y0 = std::max(src.y, b.r0 * kTile), y1 = std::min(src.y + src.h, (b.r1 + 1) * kTile);
      SDL_Rect from{x0, y0, x1 - x0, y1 - y0}, to{x0 + dx, y0 + dy, x1 - x0, y1 - y0};
      SDL_RenderCopy(renderer_, texture, &from, &to);
    };
    std::vector<TileBlock>& next = nextBlocks_;
    for (int r = r0; r <= r1; ++r) {
      next.clear();
      for (int c = c0; c <= c1;) {
        if (!coverage.usedAt(c, r)) {
          ++c;
          continue;
        }
        int end = c;
        while (end + 1 <= c1 && coverage.usedAt(end + 1, r)) ++end;
        next.push_back({c, end, r, r});
        c = end + 1;
      }
      for (const TileBlock& b : open) {
        auto same = std::find_if(next.begin(), next.end(), [&b](const TileBlock& n) {
          return n.c0 == b.c0 && n.c1 == b.c1;
        });
        if (same != next.end()) {
          same->r0 = b.r0;
        } else {
          emit(b);
        }
      }
      open.swap(next);
    }
    for (const TileBlock& b : open) emit(b);
  }

  // The picture's mirror image, made once from its own pixels read back; null when SDL cannot.
  SDL_Texture* mirrorOf(Picture& p) {
    if (p.mirrored != nullptr) return p.mirrored;
    if (mirrorFailed_) return nullptr;
    SDL_Texture* scratch = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_TARGET, p.width, p.height);
    std::vector<uint8_t> rgba(static_cast<size_t>(p.width) * p.height * 4);
    bool ok = scratch != nullptr && SDL_SetRenderTarget(renderer_, scratch) == 0;
    if (ok) {
      SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_NONE);
      SDL_SetTextureAlphaMod(p.texture, 255);
      SDL_SetTextureColorMod(p.texture, 255, 255, 255);
      ok = SDL_RenderCopy(renderer_, p.texture, nullptr, nullptr) == 0 &&
           SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                p.width * 4) == 0;
    }
    backToFrame();
    if (scratch != nullptr) SDL_DestroyTexture(scratch);
    if (ok) {
      for (int y = 0; y < p.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(&rgba[static_cast<size_t>(y) * p.width * 4]);
        std::reverse(row, row + p.width);
      }
      p.mirrored = upload(p.width, p.height, rgba.data());
      ok = p.mirrored != nullptr;
    }
    if (!ok) {
      ENGINE_WARN("%s renderer: no mirror image (%s); mirrored pictures go out as SDL mirrors them",
                  name_, SDL_GetError());
      mirrorFailed_ = true;
      return nullptr;
    }
    p.mirroredCoverage = coverageOf(p.width, p.height, rgba.data());
    return p.mirrored;
  }

  const char* name_;
  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  SDL_Texture* frame_ = nullptr;
  SDL_Texture* bound_ = nullptr;  // the render target (null: the window or the surface)
  Color4B clearColor_{0, 0, 0, 255};
  // A software clear of the bound target not done yet, and the part of it still to clear.
  bool clearPending_ = false;
  SDL_Rect clearRest_{};
  // A zoomed scene drawn unzoomed: the frame-sized picture it goes into (made on the first
  // zoom, kept), and the part of it that fills the frame.
  SDL_Texture* zoom_ = nullptr;
  bool zoomFailed_ = false;
  bool zooming_ = false;
  SDL_Rect zoomSource_{};
  int width_, height_;
  bool software_ = false;  // SDL's software renderer: rectangles go out as it likes them
  bool clipped_ = false;
  SDL_Rect clip_{};
  bool clipEmpty_ = false;
  bool reportedGeometryError_ = false;
  bool mirrorFailed_ = false;
  std::unordered_map<TextureHandle, Picture> textures_;
  TextureHandle nextHandle_ = 1;
  std::vector<SDL_Vertex> batch_;
  SDL_Texture* batchTexture_ = nullptr;
  bool runOpen_ = false;
  TextureHandle runTexture_ = 0;
  BlendMode runBlend_ = BlendMode::Alpha;
  std::vector<TileBlock> blocks_, nextBlocks_;  // scratch of copyUnscaled
  std::vector<Scaled> scaled_;
  std::vector<SeenScaled> seenScaled_;
  int64_t scaledArea_ = 0;  // pixels held in scaled copies
  uint64_t frames_ = 0;     // presented so far
};

}  // namespace

std::unique_ptr<Renderer> createSoftwareRenderer(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) {
    ENGINE_ERROR("software renderer: unusable frame size %dx%d", width, height);
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    ENGINE_ERROR("software renderer: no %dx%d surface: %s", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer == nullptr) {
    ENGINE_ERROR("software renderer: %s", SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::make_unique<SdlRenderer>("software", renderer, surface, width, height);
}

std::unique_ptr<Renderer> createWindowRenderer(SDL_Window* window, bool vsync, Size frame) {
  if (window == nullptr) return nullptr;
  int w = static_cast<int>(std::lround(frame.width)),
      h = static_cast<int>(std::lround(frame.height));
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window, &w, &h);
  if (w <= 0 || h <= 0 || w > kMaxFrameSide || h > kMaxFrameSide) {
    ENGINE_ERROR("window renderer: unusable frame size %dx%d", w, h);
    return nullptr;
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (renderer == nullptr) {
    ENGINE_WARN("window renderer: no accelerated renderer (%s); trying any", SDL_GetError());
    renderer = SDL_CreateRenderer(window, -1, 0);
  }
  if (renderer == nullptr) {
    ENGINE_ERROR("window renderer: %s", SDL_GetError());
    return nullptr;
  }
  SDL_RenderSetLogicalSize(renderer, w, h);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  auto out = std::make_unique<SdlRenderer>("window", renderer, nullptr, w, h);
  if (!out->useFrameTarget()) {
    // Still draws, straight into the window; only screenshots are lost.
    ENGINE_WARN("window renderer (%s): no offscreen frame; screenshots unavailable", info.name);
  }
  ENGINE_INFO("window renderer: %s, frame %dx%d", info.name ? info.name : "?", w, h);
  return out;
}

}  // namespace engine
