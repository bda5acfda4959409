/*
 * Implements the count and the pool: autorelease() queues a pending release, drain() carries it
 * out, and the release that takes the count from 1 to 0 deletes the object.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
  assert(refCount_ > 0);
  refCount_.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release() {
  assert(refCount_ > 0);
  if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

AutoreleasePool& AutoreleasePool::instance() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::add(Ref* obj) { objects_.push_back(obj); }

void AutoreleasePool::drain() {
  // Releasing can free objects whose destructors autorelease others: loop until empty.
  while (!objects_.empty()) {
    // Swapping first means an add() during the loop grows objects_, not the vector being walked.
    std::vector<Ref*> batch;
    batch.swap(objects_);
    for (Ref* obj : batch) obj->release();
  }
}

}  // namespace engine
