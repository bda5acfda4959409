#include "engine/base/Random.h"

namespace engine {
namespace {

constexpr uint64_t kPcgMultiplier = 6364136223846793005ULL;
// One seed picks the starting point; the stream is fixed to the one of PCG's reference demo,
// so Random32(42) gives the published sequence.
constexpr uint64_t kPcgStream = 54;

constexpr uint64_t kLcgMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kLcgIncrement = 11;
constexpr uint64_t kLcgMask = (1ULL << 48) - 1;

}  // namespace

void Random32::reseed(uint64_t seed) {
  state_ = 0;
  inc_ = (kPcgStream << 1) | 1;
  next();
  state_ += seed;
  next();
}

uint32_t Random32::next() {
  const uint64_t old = state_;
  state_ = old * kPcgMultiplier + inc_;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  const auto rot = static_cast<uint32_t>(old >> 59);
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

// srand48 keeps only the low 32 bits of its seed; the mask does the same here.
void Rand48::reseed(uint64_t seed) { state_ = ((seed << 16) | 0x330E) & kLcgMask; }

uint32_t Rand48::next31() {
  state_ = (kLcgMultiplier * state_ + kLcgIncrement) & kLcgMask;
  return static_cast<uint32_t>(state_ >> 17);
}

Random32& random32() {
  static Random32 generator;
  return generator;
}

Rand48& rand48() {
  static Rand48 generator;
  return generator;
}

void seedRandom(uint64_t seed) {
  random32().reseed(seed);
  rand48().reseed(seed);
}

}  // namespace engine
