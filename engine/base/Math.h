#pragma once
// Our own transcendental functions, bit for bit the same on every build.
//
// A recording replays a run by digesting the scene after every frame, so a position one ulp off
// is a failed replay. The C libraries we build against (glibc on the desktop, musl's under
// Emscripten) compute sin, atan2, pow and friends with different algorithms that now and then
// round the last bit the other way. These work in double with only + - * / and sqrt (which IEEE
// rounds exactly, the same everywhere), evaluate their series in a fixed order and round to the
// result's type once, so the same input gives the same bits on GCC, Clang and WebAssembly.
// The build's -ffp-contract=off keeps the compilers from fusing any of it.
//
// Float results are within one ulp of the true value (nearly always the correctly rounded one);
// edge cases follow the C library (sin(inf) is NaN, atan2(0, 0) is 0, pow(x, 0) is 1, ...),
// except that every NaN out is the one quiet NaN, whose bits do not depend on the machine.
// Game code calls these, never std::sin and its kin.

namespace engine::math {

float sin(float radians);
float cos(float radians);
struct SinCos {
  float sin = 0, cos = 1;
};
SinCos sinCos(float radians);  // both from one reduction; the same bits as sin() and cos()
float atan2(float y, float x);
float pow(float base, float exponent);
float exp2(float x);
float hypot(float x, float y);
// In double, for the shop's rewards: within an ulp, and exact for powers of ten.
double log10(double x);

}  // namespace engine::math
