#include "engine/gfx/TextureCache.h"

#include <cstdint>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/base/Threads.h"

namespace engine {
namespace {

// Reads and decodes outside every lock; null (counted as missing) when that fails.
RefPtr<Texture2D> loadPicture(const std::string& name) {
  auto data = FileUtils::getInstance().getFileData(name);
  // The make variant is used because this also runs on the loader thread, which must not touch the
  // autorelease pool.
  RefPtr<Texture2D> t = data ? Texture2D::makeWithFileData(*data, name) : RefPtr<Texture2D>();
  if (!t) reportMissing(MissingKind::Picture, name);
  return t;
}

}  // namespace

TextureCache& TextureCache::getInstance() {
  static TextureCache instance;
  return instance;
}

TextureCache::~TextureCache() { stopLoader(); }

Texture2D* TextureCache::addImage(const std::string& name) {
  if (Texture2D* t = textureForKey(name)) return t;
  RefPtr<Texture2D> loaded = loadPicture(name);
  if (!loaded) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Another thread may have decoded the same name meanwhile: keep the first.
  auto [it, inserted] = textures_.try_emplace(name, loaded);
  // The pointer is borrowed from the map's reference, so a caller that keeps it must retain it or
  // risk losing it to one of the remove methods.
  return it->second.get();
}

void TextureCache::addImageAsync(const std::string& name,
                                 std::function<void(Texture2D*)> callback) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  requests_.push_back({name, std::move(callback)});
  if constexpr (!kHasThreads) return;  // a later frame decodes it
  if (!loader_.joinable()) {
    stopping_ = false;
    loader_ = std::thread(&TextureCache::loaderMain, this);
  }
  queueCv_.notify_one();
}

void TextureCache::loaderMain() {
  std::unique_lock<std::mutex> lock(queueMutex_);
  for (;;) {
    queueCv_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
    if (stopping_) break;
    decodeFront(lock);
    idleCv_.notify_all();
  }
  idleCv_.notify_all();
}

void TextureCache::decodeFront(std::unique_lock<std::mutex>& lock) {
  Request req = std::move(requests_.front());
  requests_.pop_front();
  ++inFlight_;
  lock.unlock();
  // A picture already cached is looked up again on the main thread.
  RefPtr<Texture2D> texture =
      textureForKey(req.name) ? RefPtr<Texture2D>() : loadPicture(req.name);
  lock.lock();
  results_.push_back({std::move(req.name), std::move(req.callback), std::move(texture)});
  --inFlight_;
}

void TextureCache::decodeHere(size_t count) {
  std::unique_lock<std::mutex> lock(queueMutex_);
  for (size_t i = 0; i < count && !requests_.empty(); ++i) decodeFront(lock);
}

void TextureCache::processAsyncResults() {
  // Without threads this frame's share of the decoding comes first, so it answers in this frame
  // as a loader thread's finished work would.
  if constexpr (!kHasThreads) decodeHere(kDecodeSlice);
  // Only what is ready now: a request made by a callback answers in a later frame.
  size_t ready;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    ready = results_.size();
  }
  for (size_t i = 0; i < ready; ++i) {
    Result r;
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      if (results_.empty()) break;
      r = std::move(results_.front());
      results_.pop_front();
    }
    Texture2D* texture = nullptr;
    if (r.texture) {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      texture = textures_.try_emplace(r.name, r.texture).first->second.get();
    } else {
      // Cached when the loader looked (it may have been removed since), or failed: addImage
      // settles both without counting a miss twice.
      texture = addImage(r.name);
    }
    if (r.callback) r.callback(texture);
  }
}

size_t TextureCache::pendingAsyncCount() const {
  std::lock_guard<std::mutex> lock(queueMutex_);
  return requests_.size() + inFlight_ + results_.size();
}

void TextureCache::waitForLoader() {
  if constexpr (!kHasThreads) {
    decodeHere(SIZE_MAX);
    return;
  }
  std::unique_lock<std::mutex> lock(queueMutex_);
  if (!loader_.joinable()) return;
  idleCv_.wait(lock, [this] { return stopping_ || (requests_.empty() && inFlight_ == 0); });
}

void TextureCache::stopLoader() {
  std::unique_lock<std::mutex> lock(queueMutex_);
  if (!requests_.empty()) {
    ENGINE_INFO("texture loader: %zu pictures not loaded at shutdown", requests_.size());
    requests_.clear();
  }
  // Without threads, or before the first request, there is no loader to stop.
  if (!loader_.joinable()) return;
  stopping_ = true;
  lock.unlock();
  queueCv_.notify_all();
  loader_.join();
  lock.lock();
  stopping_ = false;  // a later request starts a new loader
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
  if (texture == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::erase_if(textures_, [texture](const auto& kv) { return kv.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  textures_.erase(name);
}

void TextureCache::removeUnusedTextures() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Counts references only, so a texture someone holds by bare pointer is dropped too.
  std::erase_if(textures_, [](const auto& kv) { return kv.second->getReferenceCount() == 1; });
}

void TextureCache::removeAllTextures() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  textures_.clear();
}

size_t TextureCache::size() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return textures_.size();
}

}  // namespace engine
