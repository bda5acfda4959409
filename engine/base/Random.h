#pragma once
// The game's two random sources, both seedable from the host so headless runs replay exactly.
#include <cstdint>

namespace engine {

// Uniform 32-bit generator (PCG-XSH-RR).
class Random32 {
 public:
  explicit Random32(uint64_t seed = 0x853c49e6748fea9bULL) { reseed(seed); }
  void reseed(uint64_t seed);
  uint32_t next();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

// 48-bit linear congruential generator: multiplier 0x5DEECE66D, increment 11, modulus 2^48,
// returning the top 31 bits (as lrand48 does).
class Rand48 {
 public:
  explicit Rand48(uint64_t seed = 0) { reseed(seed); }
  void reseed(uint64_t seed);  // state = (seed << 16) | 0x330E, as srand48
  uint32_t next31();
  double nextUnit() { return static_cast<double>(next31()) / 2147483648.0; }  // [0, 1)

 private:
  uint64_t state_ = 0;
};

// The shared generators, seeded together by the host.
Random32& random32();
Rand48& rand48();
void seedRandom(uint64_t seed);

}  // namespace engine
