/*
 * Keeps one scratch folder and one engine for the life of the process. The folder is made on first
 * request, and setUpEngine points the asset root and the save folder into it, so what writeAsset
 * writes can be read through the engine by the same relative name. A target sets up once, then for
 * each input writes its file, runs the engine code and calls endRun. A helper that cannot do its
 * work ends the process through fail.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/gfx/TextureCache.h"
#include "host/HeadlessHost.h"
#include "host/Options.h"

#ifndef AB_FUZZ_ASSETS
#define AB_FUZZ_ASSETS "assets"
#endif

namespace fuzz {
namespace {

std::string g_scratch;
// Never destroyed: the caches it would tear down are gone by the time exit handlers run.
host::HeadlessEngine* g_engine = nullptr;
// The targets' own pictures, held so that dropping unused textures after each run keeps them.
// Never destroyed either, for the same reason.
auto* g_pictures = new std::vector<engine::RefPtr<engine::Texture2D>>;

void removeScratch() {
  if (g_scratch.empty()) return;
  // The error_code overload reports failure without throwing a filesystem error out of an exit
  // handler.
  std::error_code ec;
  std::filesystem::remove_all(g_scratch, ec);
}

}  // namespace

const std::string& scratchDir() {
  if (g_scratch.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/abyssblade-fuzz-XXXXXX";
    // mkdtemp replaces the six X's in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr)
      fail("cannot make a scratch folder from %s", pattern.c_str());
    g_scratch = buf.data();
    // Registered once, when the folder is made.
    std::atexit(removeScratch);
  }
  return g_scratch;
}

std::string scratchPath(const std::string& name) { return scratchDir() + "/" + name; }

void writeFile(const std::string& path, std::string_view bytes) {
  // Truncating matters: a short input must not keep the tail of a longer one written before it.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write %s", path.c_str());
}

void writeAsset(const std::string& name, const uint8_t* data, size_t size) {
  writeAsset(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

void writeAsset(const std::string& name, std::string_view bytes) {
  writeFile(scratchPath(name), bytes);
}

void writePicture(const std::string& name, int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (s == nullptr) fail("cannot make a %dx%d picture: %s", width, height, SDL_GetError());
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
  const int saved = IMG_SavePNG(s, scratchPath(name).c_str());
  SDL_FreeSurface(s);
  if (saved != 0) fail("cannot write %s: %s", name.c_str(), SDL_GetError());
  // The bare name resolves against the asset root, not the working directory, so the root must
  // already be the scratch folder.
  g_pictures->emplace_back(engine::TextureCache::getInstance().addImage(name));
}

void setUpEngine() {
  if (g_engine) return;
  engine::setLogLevel(engine::LogLevel::Off);
  engine::seedRandom(7);
  engine::FileUtils::getInstance().setAssetRoot(scratchDir());
  // This lies inside the scratch folder, so writeAsset can reach it with a "save/" prefix.
  engine::FileUtils::getInstance().setWritablePath(scratchPath("save"));
  g_engine = new host::HeadlessEngine(host::RendererKind::Null, engine::Size(1136, 800));
}

engine::Renderer& renderer() {
  if (!g_engine) fail("setUpEngine() first");
  return g_engine->renderer();
}

std::string contentDir() {
  const char* assets = std::getenv("AB_ASSETS");
  return assets && *assets ? assets : AB_FUZZ_ASSETS;
}

void endRun() {
  // Drain first: autoreleased nodes may still hold textures, which would then not count as unused
  // below.
  engine::AutoreleasePool::instance().drain();
  // A damaged file may name one picture many ways ("a.png", "./a.png"); each is cached apart.
  engine::TextureCache::getInstance().removeUnusedTextures();
  engine::resetMissingCounts();
}

void fail(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::fputs("fuzz: ", stderr);
  std::vfprintf(stderr, fmt, args);
  std::fputc('\n', stderr);
  va_end(args);
  std::abort();
}

}  // namespace fuzz
