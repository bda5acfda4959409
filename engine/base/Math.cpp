#include "engine/base/Math.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine::math {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kPio2 = 0x1.921fb54442d18p+0;
constexpr double kPio4 = 0x1.921fb54442d18p-1;
constexpr double k3Pio4 = 0x1.2d97c7f3321d2p+1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;

// --- Reducing an angle to [-pi/4, pi/4] and a quadrant -----------------------------------------

// pi/2 in two parts; the first has 33 bits, so n * kPio2Hi is exact for every n below 2^20.
constexpr double kPio2Hi = 0x1.921fb544p+0;
constexpr double kPio2Lo = 0x1.0b4611a626331p-34;
// Below this the two-part constant reduces exactly enough; above it the bits of 2/pi are used.
constexpr float kLargeAngle = 0x1p20f;
// 2/pi, 32 bits a word, as far as the largest float needs (its exponent 104 plus 160 bits).
constexpr uint32_t kTwoOverPiBits[] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                       0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
                                       0xB7246E3A, 0x424DD2E0};
constexpr int kWindowWords = 5;

struct Reduced {
  double r = 0;           // the angle left, about [-pi/4, pi/4]
  unsigned quadrant = 0;  // how many quarter turns were taken off, mod 4
};

Reduced reduceSmall(double a) {
  const double n = std::nearbyint(a * kTwoOverPi);
  return {(a - n * kPio2Hi) - n * kPio2Lo, static_cast<unsigned>(static_cast<int64_t>(n) & 3)};
}

// a = m 2^e exactly; a * 2/pi mod 4 from a window of 2/pi's bits: the bits before the window
// add multiples of 4, those after it less than 2^-100.
Reduced reduceLarge(float a) {
  uint32_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);  // Emscripten's library has no std::bit_cast yet
  const int e = static_cast<int>(bits >> 23) - 150;
  const uint64_t m = (bits & 0x7fffffu) | 0x800000u;
  const int first = e >= 2 ? (e - 2) / 32 : 0;
  // m times the window, six 32-bit limbs, least significant first.
  constexpr int kLimbs = kWindowWords + 1;
  uint32_t q[kLimbs] = {};
  uint64_t carry = 0;
  for (int i = 0; i < kWindowWords; ++i) {
    const uint64_t t = m * kTwoOverPiBits[first + kWindowWords - 1 - i] + carry;
    q[i] = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
  q[kWindowWords] = static_cast<uint32_t>(carry);
  auto bit = [&q](int i) { return i >= 0 && i < 32 * kLimbs && ((q[i >> 5] >> (i & 31)) & 1u); };
  // The product carries this many bits after the binary point (127 to 163).
  const int fracBits = 32 * (first + kWindowWords) - e;
  Reduced out;
  out.quadrant = (bit(fracBits) ? 1u : 0u) | (bit(fracBits + 1) ? 2u : 0u);
  // Keep the fraction; from one half up, count one quarter turn more and keep 1 - fraction.
  for (int i = fracBits; i < 32 * kLimbs; ++i) q[i >> 5] &= ~(1u << (i & 31));
  const bool negative = bit(fracBits - 1);
  if (negative) {
    out.quadrant = (out.quadrant + 1) & 3;
    uint64_t add = 1;
    for (uint32_t& limb : q) {
      const uint64_t t = static_cast<uint64_t>(~limb) + add;
      limb = static_cast<uint32_t>(t);
      add = t >> 32;
    }
    for (int i = fracBits; i < 32 * kLimbs; ++i) q[i >> 5] &= ~(1u << (i & 31));
  }
  int top = fracBits - 1;
  while (top >= 0 && !bit(top)) --top;
  if (top < 0) return out;  // not reachable by a float, but an exact multiple reads as 0
  // The 64 bits from the leading one, rounded to double once.
  const int low = top >= 63 ? top - 63 : 0;
  uint64_t hi32 = 0, lo32 = 0;
  for (int i = 0; i < 32; ++i) {
    hi32 |= static_cast<uint64_t>(bit(low + 32 + i)) << i;
    lo32 |= static_cast<uint64_t>(bit(low + i)) << i;
  }
  const double fraction =
      std::ldexp(static_cast<double>(hi32) * 0x1p32 + static_cast<double>(lo32), low - fracBits);
  out.r = (negative ? -fraction : fraction) * kPio2;
  return out;
}

// a[0] + a[1] z + a[2] z^2 + ..., by Horner's rule from the highest term, always in this order.
template <std::size_t N>
double series(double z, const double (&a)[N]) {
  double p = a[N - 1];
  for (std::size_t i = N - 1; i-- > 0;) p = p * z + a[i];
  return p;
}

// Taylor coefficients about 0, good to about 2^-60 within [-pi/4, pi/4]:
// sin r = r + r^3 (-1/3! + r^2/5! - ...), cos r = 1 + r^2 (-1/2! + r^2/4! - ...).
constexpr double kSinTerms[] = {-0x1.5555555555555p-3, 0x1.1111111111111p-7,
                                -0x1.a01a01a01a01ap-13, 0x1.71de3a556c734p-19,
                                -0x1.ae64567f544e4p-26, 0x1.6124613a86d09p-33,
                                -0x1.ae7f3e733b81fp-41, 0x1.952c77030ad4ap-49};  // to 1/17!
constexpr double kCosTerms[] = {-0x1p-1,               0x1.5555555555555p-5,
                                -0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-16,
                                -0x1.27e4fb7789f5cp-22, 0x1.1eed8eff8d898p-29,
                                -0x1.93974a8c07c9dp-37, 0x1.ae7f3e733b81fp-45};  // to 1/16!

double sinSeries(double r) {
  const double z = r * r;
  return r + r * z * series(z, kSinTerms);
}

double cosSeries(double r) { return 1 + r * r * series(r * r, kCosTerms); }

// --- atan, exp2 and log2 in double ------------------------------------------------------------

// atan u = u + u^3 (-1/3 + u^2/5 - ...), to about 2^-56 for |u| <= tan(pi/16).
constexpr double kAtanTerms[] = {-0x1.5555555555555p-2, 0x1.999999999999ap-3,
                                 -0x1.2492492492492p-3, 0x1.c71c71c71c71cp-4,
                                 -0x1.745d1745d1746p-4, 0x1.3b13b13b13b14p-4,
                                 -0x1.1111111111111p-4, 0x1.e1e1e1e1e1e1ep-5,
                                 -0x1.af286bca1af28p-5, 0x1.8618618618618p-5};  // to 1/21

// 0 <= t <= 1. Two halvings, atan t = 2 atan(t / (1 + sqrt(1 + t^2))), bring t under tan(pi/16).
double atanUnit(double t) {
  for (int i = 0; i < 2; ++i) t = t / (1 + std::sqrt(1 + t * t));
  const double z = t * t;
  return 4 * (t + t * z * series(z, kAtanTerms));
}

// e^t = 1 + t + t^2/2! + ..., to about 2^-57 for |t| <= ln(2)/2.
constexpr double kExpTerms[] = {1,
                                1,
                                0x1p-1,
                                0x1.5555555555555p-3,
                                0x1.5555555555555p-5,
                                0x1.1111111111111p-7,
                                0x1.6c16c16c16c17p-10,
                                0x1.a01a01a01a01ap-13,
                                0x1.a01a01a01a01ap-16,
                                0x1.71de3a556c734p-19,
                                0x1.27e4fb7789f5cp-22,
                                0x1.ae64567f544e4p-26,
                                0x1.1eed8eff8d898p-29,
                                0x1.6124613a86d09p-33};  // to 1/13!

// 2^z for -160 <= z <= 130: 2^k e^(f ln 2) with |f| <= 1/2.
double exp2Core(double z) {
  const double k = std::nearbyint(z);
  const double t = (z - k) * kLn2;  // z - k is exact
  return std::ldexp(series(t, kExpTerms), static_cast<int>(k));
}

// atanh s = s + s^3 (1/3 + s^2/5 + ...), to about 2^-60 for s^2 <= 0.03.
constexpr double kAtanhTerms[] = {0x1.5555555555555p-2, 0x1.999999999999ap-3,
                                  0x1.2492492492492p-3, 0x1.c71c71c71c71cp-4,
                                  0x1.745d1745d1746p-4, 0x1.3b13b13b13b14p-4,
                                  0x1.1111111111111p-4, 0x1.e1e1e1e1e1e1ep-5,
                                  0x1.af286bca1af28p-5, 0x1.8618618618618p-5,
                                  0x1.642c8590b2164p-5, 0x1.47ae147ae147bp-5};  // to 1/25

// a = 2^k m with m in [sqrt(1/2), sqrt(2)): frexp and a doubling, both exact.
double reduceLog(double a, int& k) {
  double m = std::frexp(a, &k);
  if (m < kSqrtHalf) {
    m *= 2;
    --k;
  }
  return m;
}

// log2 a for a finite a > 0; ln m = 2 atanh((m - 1) / (m + 1)).
double log2Core(double a) {
  int k = 0;
  const double m = reduceLog(a, k);
  const double s = (m - 1) / (m + 1);
  const double z = s * s;
  const double lnM = 2 * s + 2 * s * z * series(z, kAtanhTerms);
  return k + lnM * kInvLn2;
}

// --- Double-double pieces for log10 ------------------------------------------------------------

struct Wide {
  double hi = 0, lo = 0;
};

Wide twoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

Wide twoProduct(double a, double b) {
  // Dekker's split: exact without a fused multiply-add.
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ca = kSplit * a, cb = kSplit * b;
  const double ah = ca - (ca - a), al = a - ah;
  const double bh = cb - (cb - b), bl = b - bh;
  const double p = a * b;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

constexpr double kInvLn10Hi = 0x1.bcb7b1526e50ep-2;
constexpr double kInvLn10Lo = 0x1.95355baaafad3p-57;
// log10(2) in two parts; the first has 32 bits, so k times it is exact for any exponent.
constexpr double kLog10Of2Hi = 0x1.34413508p-2;
constexpr double kLog10Of2Lo = 0x1.f79fef311f12bp-34;

}  // namespace

SinCos sinCos(float radians) {
  if (!std::isfinite(radians)) return {kNaN, kNaN};
  const float a = std::fabs(radians);
  const Reduced red = a < kLargeAngle ? reduceSmall(a) : reduceLarge(a);
  const double s = sinSeries(red.r), c = cosSeries(red.r);
  double sinA = 0, cosA = 0;
  switch (red.quadrant) {
    case 0: sinA = s; cosA = c; break;
    case 1: sinA = c; cosA = -s; break;
    case 2: sinA = -s; cosA = -c; break;
    default: sinA = -c; cosA = s; break;
  }
  if (std::signbit(radians)) sinA = -sinA;
  return {static_cast<float>(sinA), static_cast<float>(cosA)};
}

float sin(float radians) { return sinCos(radians).sin; }
float cos(float radians) { return sinCos(radians).cos; }

float atan2(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  double a = 0;
  if (std::isinf(x) && std::isinf(y)) {
    a = x > 0 ? kPio4 : k3Pio4;
  } else if (std::isinf(x)) {
    a = x > 0 ? 0 : kPi;
  } else if (std::isinf(y)) {
    a = kPio2;
  } else if (y == 0) {
    a = std::signbit(x) ? kPi : 0;  // atan2(0, -0) is pi, as in the C library
  } else if (x == 0) {
    a = kPio2;
  } else {
    const double ax = std::fabs(static_cast<double>(x)), ay = std::fabs(static_cast<double>(y));
    a = ay <= ax ? atanUnit(ay / ax) : kPio2 - atanUnit(ax / ay);
    if (x < 0) a = kPi - a;
  }
  return static_cast<float>(std::signbit(y) ? -a : a);
}

float exp2(float x) {
  if (std::isnan(x)) return kNaN;
  if (x > 130) return kInf;
  if (x < -160) return 0;
  return static_cast<float>(exp2Core(x));
}

float pow(float base, float exponent) {
  const float x = base, y = exponent;
  if (y == 0 || x == 1) return 1;
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  if (std::isinf(y)) {
    const float ax = std::fabs(x);
    if (ax == 1) return 1;
    return (ax < 1) == (y > 0) ? 0.0f : kInf;
  }
  const bool yInteger = std::trunc(y) == y;
  // Every float from 2^24 up is even.
  const bool yOdd = yInteger && std::fabs(y) < 0x1p24f && (static_cast<int32_t>(y) & 1) != 0;
  if (x == 0) {
    if (y < 0) return yOdd ? std::copysign(kInf, x) : kInf;
    return yOdd ? x : 0.0f;
  }
  if (std::isinf(x)) {
    const float magnitude = y < 0 ? 0.0f : kInf;
    return x < 0 && yOdd ? -magnitude : magnitude;
  }
  if (x < 0 && !yInteger) return kNaN;
  const double z = static_cast<double>(y) * log2Core(std::fabs(static_cast<double>(x)));
  const double r = z > 130 ? static_cast<double>(kInf) : z < -160 ? 0.0 : exp2Core(z);
  return static_cast<float>(x < 0 && yOdd ? -r : r);
}

float hypot(float x, float y) {
  if (std::isinf(x) || std::isinf(y)) return kInf;
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  const double dx = x, dy = y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));  // squares exact, sum rounded once
}

double log10(double x) {
  if (std::isnan(x) || x < 0) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0) return -std::numeric_limits<double>::infinity();
  if (std::isinf(x)) return x;
  int k = 0;
  const double m = reduceLog(x, k);
  // s = (m - 1) / (m + 1) to about 2^-106: m - 1 is exact, m + 1 is kept in two parts.
  const double f = m - 1;
  const Wide d = twoSum(m, 1);
  const double sHi = f / d.hi;
  const Wide back = twoProduct(sHi, d.hi);
  const double sLo = (((f - back.hi) - back.lo) - sHi * d.lo) / d.hi;
  // ln m = 2s + 2s^3 (1/3 + ...): the tail is below 1% of the whole, so double carries it.
  const double z = sHi * sHi;
  const Wide lnM = twoSum(2 * sHi, 2 * sLo + 2 * sHi * z * series(z, kAtanhTerms));
  // log10 x = k log10(2) + ln m / ln 10.
  const Wide scaled = twoProduct(lnM.hi, kInvLn10Hi);
  const double small =
      scaled.lo + lnM.hi * kInvLn10Lo + lnM.lo * kInvLn10Hi + k * kLog10Of2Lo;
  const Wide sum = twoSum(k * kLog10Of2Hi, scaled.hi);
  return sum.hi + (sum.lo + small);
}

}  // namespace engine::math
