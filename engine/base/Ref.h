#pragma once
// Intrusive reference counting. A new object starts with one reference; create() functions hand it
// to the autorelease pool, which drops that reference at the end of the frame unless someone
// (a parent, a cache, a RefPtr) retained it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  void release();
  Ref* autorelease();
  unsigned int getReferenceCount() const { return refCount_.load(std::memory_order_acquire); }

 protected:
  Ref() = default;

 private:
  // Atomic: the loading screen's worker retains textures and frames that the main thread holds.
  std::atomic<unsigned int> refCount_{1};
};

// Pool of pending releases; the director drains it at the end of every frame.
class AutoreleasePool {
 public:
  static AutoreleasePool& instance();
  void add(Ref* obj);
  void drain();
  size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
};

// Retaining smart pointer for members that must outlive the tree they sit in.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) {  // NOLINT: implicit by design
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~RefPtr() { reset(); }
  RefPtr& operator=(const RefPtr& o) {
    RefPtr(o).swap(*this);
    return *this;
  }
  RefPtr& operator=(RefPtr&& o) noexcept {
    RefPtr(std::move(o)).swap(*this);
    return *this;
  }
  RefPtr& operator=(T* p) {
    RefPtr(p).swap(*this);
    return *this;
  }
  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->release();
  }
  void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const RefPtr& o) const { return p_ == o.p_; }
  bool operator==(const T* o) const { return p_ == o; }

 private:
  T* p_ = nullptr;
};

// The create() idiom: build, initialise, destroy on failure, autorelease on success.
template <class T, class... Args>
T* createWith(bool (T::*initFn)(Args...), Args... args) {
  T* obj = new T();
  if (!(obj->*initFn)(args...)) {
    delete obj;
    return nullptr;
  }
  obj->autorelease();
  return obj;
}

}  // namespace engine
