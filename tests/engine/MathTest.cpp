#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Random.h"

namespace {

namespace m = engine::math;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kPiF = std::numbers::pi_v<float>;

uint32_t bitsOf(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

uint64_t bitsOf(double d) {
  uint64_t u = 0;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

// Floats in order as integers, so the distance between two is their ulps apart (+0 and -0 meet).
int64_t ordered(float f) {
  const auto i = static_cast<int32_t>(bitsOf(f));
  return i < 0 ? -static_cast<int64_t>(i & 0x7fffffff) : i;
}

int64_t ordered(double d) {
  const auto i = static_cast<int64_t>(bitsOf(d));
  return i < 0 ? -(i & 0x7fffffffffffffffLL) : i;
}

// Ours against the C library's double result rounded to float: within one ulp, the same NaN-ness,
// and a zero of the same sign.
template <class T>
::testing::AssertionResult closeTo(T ours, T reference) {
  if (std::isnan(reference) || std::isnan(ours)) {
    if (std::isnan(reference) && std::isnan(ours)) return ::testing::AssertionSuccess();
  } else if (reference == 0 || ours == 0) {
    if (ours == reference && std::signbit(ours) == std::signbit(reference)) {
      return ::testing::AssertionSuccess();
    }
  } else {
    const int64_t apart = ordered(ours) - ordered(reference);
    if (apart >= -1 && apart <= 1) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << std::hexfloat << ours << " against " << reference;
}

float uniform(engine::Random32& r, float lo, float hi) {
  return lo + (hi - lo) * static_cast<float>(r.next() / 4294967296.0);
}

float anyFloat(engine::Random32& r) {
  const uint32_t u = r.next();
  float f = 0;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Edge cases every function meets, as angles, bases and exponents.
const std::vector<float>& edgeInputs() {
  static const std::vector<float> values = [] {
    std::vector<float> v = {0.0f, -0.0f, 1e-45f, -1e-45f, 1e-38f, 1e-20f, 1e-7f, 0.5f, 1, -1, 2,
                            -2, 3, -3, 0.1f, 1.1f, 10, -10, 100, 1000, 3600, -3600, 1e5f, 1e6f,
                            0x1p20f, 0x1.fffffep19f, 1e10f, 1e30f, -1e30f, 3.4028235e38f,
                            -3.4028235e38f, 0.99999994f, 1.0000001f, 127, 128, 129, -149, -150,
                            -160, kInf, -kInf, kNaN};
    for (int k = -8; k <= 8; ++k) v.push_back(static_cast<float>(k) * kPiF / 2);  // near pi/2 k
    for (int k : {1000, 2047, 100000}) v.push_back(static_cast<float>(k) * kPiF / 2);
    return v;
  }();
  return values;
}

struct Unary {
  const char* name;
  std::function<float(float)> ours;
  std::function<double(double)> reference;
};

TEST(EngineMath, OneArgumentFunctionsAreWithinAnUlpOfTheCLibrary) {
  const Unary functions[] = {
      {"sin", [](float x) { return m::sin(x); }, [](double x) { return std::sin(x); }},
      {"cos", [](float x) { return m::cos(x); }, [](double x) { return std::cos(x); }},
      {"exp2", [](float x) { return m::exp2(x); }, [](double x) { return std::exp2(x); }},
  };
  engine::Random32 random(7);
  std::vector<float> inputs = edgeInputs();
  for (int i = 0; i < 40000; ++i) {
    inputs.push_back(uniform(random, -7, 7));            // a turn or so
    inputs.push_back(uniform(random, -4000, 4000));      // degrees taken as radians, spins
    inputs.push_back(uniform(random, -160, 130));        // exp2's whole float range
    inputs.push_back(anyFloat(random));                  // anything, tiny to huge
  }
  for (const Unary& f : functions) {
    SCOPED_TRACE(f.name);
    for (float x : inputs) {
      const auto reference = static_cast<float>(f.reference(x));
      ASSERT_TRUE(closeTo(f.ours(x), reference)) << std::hexfloat << x;
    }
  }
  for (float x : inputs) {
    const m::SinCos both = m::sinCos(x);
    ASSERT_EQ(bitsOf(both.sin), bitsOf(m::sin(x))) << std::hexfloat << x;
    ASSERT_EQ(bitsOf(both.cos), bitsOf(m::cos(x))) << std::hexfloat << x;
  }
}

struct Binary {
  const char* name;
  std::function<float(float, float)> ours;
  std::function<double(double, double)> reference;
};

TEST(EngineMath, TwoArgumentFunctionsAreWithinAnUlpOfTheCLibrary) {
  const Binary functions[] = {
      {"atan2", [](float y, float x) { return m::atan2(y, x); },
       [](double y, double x) { return std::atan2(y, x); }},
      {"pow", [](float x, float y) { return m::pow(x, y); },
       [](double x, double y) { return std::pow(x, y); }},
      {"hypot", [](float x, float y) { return m::hypot(x, y); },
       [](double x, double y) { return std::hypot(x, y); }},
  };
  // Every pair of edge cases: signed zeros, quadrants, infinities, NaN, odd and even exponents.
  std::vector<std::pair<float, float>> pairs;
  for (float a : edgeInputs()) {
    for (float b : edgeInputs()) pairs.emplace_back(a, b);
  }
  engine::Random32 random(11);
  for (int i = 0; i < 40000; ++i) {
    const float y = uniform(random, -500, 500), x = uniform(random, -500, 500);
    pairs.emplace_back(y, x);
    const float base = uniform(random, 0, 10), exponent = uniform(random, -20, 20);
    pairs.emplace_back(base, exponent);
    pairs.emplace_back(1.1f, uniform(random, -30, 30));  // the map's zoom steps
    const float negative = -static_cast<float>(random.next() % 50);
    const auto whole = static_cast<float>(static_cast<int>(random.next() % 21) - 10);
    pairs.emplace_back(negative, whole);
    const float a = anyFloat(random), b = anyFloat(random);
    pairs.emplace_back(a, b);
  }
  for (const Binary& f : functions) {
    SCOPED_TRACE(f.name);
    for (auto [a, b] : pairs) {
      const auto reference = static_cast<float>(f.reference(a, b));
      ASSERT_TRUE(closeTo(f.ours(a, b), reference)) << std::hexfloat << a << ", " << b;
    }
  }
}

TEST(EngineMath, Log10IsWithinAnUlpAndExactForPowersOfTen) {
  std::vector<double> inputs = {0.0, -0.0, -1.0, 1.0, 5e-324, 1e-300, 1e300,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  for (int i = 2; i <= 200000; ++i) inputs.push_back(i);  // the rewards' sums
  engine::Random32 random(3);
  for (int i = 0; i < 20000; ++i) inputs.push_back(uniform(random, 0.25f, 4));
  // glibc's double log10 may be 2 ulps out; its long double one, rounded, is the sharper rule.
  for (double x : inputs) {
    const auto reference = static_cast<double>(std::log10(static_cast<long double>(x)));
    ASSERT_TRUE(closeTo(m::log10(x), reference)) << std::hexfloat << x;
  }
  // A reward is truncated: log10(1000) must be 3, not a hair under it.
  double power = 1;
  for (int k = 0; k <= 22; ++k, power *= 10) EXPECT_EQ(m::log10(power), k) << power;
}

TEST(EngineMath, EdgeCasesFollowTheCLibrary) {
  EXPECT_TRUE(std::isnan(m::sin(kInf)));
  EXPECT_TRUE(std::isnan(m::cos(-kInf)));
  EXPECT_EQ(bitsOf(m::sin(-0.0f)), bitsOf(-0.0f));
  EXPECT_EQ(m::cos(-0.0f), 1);
  EXPECT_EQ(bitsOf(m::atan2(0.0f, 0.0f)), bitsOf(0.0f));
  EXPECT_EQ(bitsOf(m::atan2(-0.0f, 0.0f)), bitsOf(-0.0f));
  EXPECT_EQ(m::atan2(0.0f, -0.0f), kPiF);
  EXPECT_EQ(m::atan2(-0.0f, -1.0f), -kPiF);
  EXPECT_EQ(m::atan2(1, 0), kPiF / 2);
  EXPECT_EQ(m::atan2(-kInf, kInf), -kPiF / 4);
  EXPECT_EQ(m::pow(kNaN, 0), 1);
  EXPECT_EQ(m::pow(1, kNaN), 1);
  EXPECT_EQ(m::pow(-1, kInf), 1);
  EXPECT_EQ(m::pow(-2, 3), -8);
  EXPECT_TRUE(std::isnan(m::pow(-2, 0.5f)));
  EXPECT_EQ(m::pow(-0.0f, -1), -kInf);
  EXPECT_EQ(bitsOf(m::pow(-0.0f, 3)), bitsOf(-0.0f));
  EXPECT_EQ(m::pow(2, 10), 1024);
  EXPECT_EQ(m::pow(4, 0.5f), 2);
  EXPECT_EQ(m::exp2(-3), 0.125f);
  EXPECT_EQ(m::hypot(kNaN, -kInf), kInf);
  EXPECT_EQ(m::hypot(3, 4), 5);
  EXPECT_EQ(m::log10(1), 0);
}

TEST(EngineMath, EveryNaNOutIsTheSameQuietNaN) {
  // A NaN that reaches a scene dump must read the same on every machine: x86 makes its NaNs
  // negative, WebAssembly positive.
  const uint32_t quiet = bitsOf(std::numeric_limits<float>::quiet_NaN());
  for (float nan : {kNaN, -kNaN}) {
    EXPECT_EQ(bitsOf(m::sin(nan)), quiet);
    EXPECT_EQ(bitsOf(m::cos(nan)), quiet);
    EXPECT_EQ(bitsOf(m::atan2(nan, 1)), quiet);
    EXPECT_EQ(bitsOf(m::pow(nan, 2)), quiet);
    EXPECT_EQ(bitsOf(m::exp2(nan)), quiet);
    EXPECT_EQ(bitsOf(m::hypot(nan, 1)), quiet);
  }
  EXPECT_EQ(bitsOf(m::sin(-kInf)), quiet);
  EXPECT_EQ(bitsOf(m::pow(-8, 1.0f / 3)), quiet);
}

// Exact results: each is the correctly rounded value (checked in high precision). A change that
// moves one of these moves recorded runs too. The first angles and the atan2 pairs are inputs
// where glibc and musl round the last bit apart.
TEST(EngineMath, PinnedResults) {
  struct Row {
    const char* what;
    float got;
    float expected;
  };
  const Row rows[] = {
      {"sin(-22 degrees)", m::sin(-0x1.893012p-2f), -0x1.7f98dep-2f},
      {"sin(-19 degrees)", m::sin(-0x1.53923ep-2f), -0x1.4d61bcp-2f},
      {"sin(-373 degrees)", m::sin(-0x1.a0a51ep+2f), -0x1.ccb30ep-3f},
      {"cos(1)", m::cos(1), 0x1.14a28p-1f},
      {"sin(1000)", m::sin(1000), 0x1.a75cc2p-1f},
      {"cos(2^20)", m::cos(0x1p20f), 0x1.e33adap-1f},
      {"sin(1e30)", m::sin(1e30f), -0x1.95136p-1f},
      {"atan2(-37.5, 90)", m::atan2(-37.5f, 90), -0x1.94442p-2f},
      {"atan2(-30, -79.5)", m::atan2(-30, -79.5f), -0x1.63efcep+1f},
      {"atan2(1, 3)", m::atan2(1, 3), 0x1.4978fap-2f},
      {"pow(1.1, 7.25)", m::pow(1.1f, 7.25f), 0x1.fee6bcp+0f},
      {"pow(1.1, -2.5)", m::pow(1.1f, -2.5f), 0x1.9372d8p-1f},
      {"pow(0.75, 10.5)", m::pow(0.75f, 10.5f), 0x1.8f83dep-5f},
      {"exp2(-9.7)", m::exp2(-9.7f), 0x1.3b2c4ap-10f},
      {"exp2(0.1)", m::exp2(0.1f), 0x1.125fbep+0f},
      {"hypot(0.3, 0.7)", m::hypot(0.3f, 0.7f), 0x1.85ed76p-1f},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(bitsOf(row.got), bitsOf(row.expected)) << row.what << ": " << std::hexfloat << row.got;
  }
  EXPECT_EQ(bitsOf(m::log10(1005)), bitsOf(0x1.8046fa3e33e17p+1));
  EXPECT_EQ(bitsOf(m::log10(4600)), bitsOf(0x1.d4d53fa61ebffp+1));
}

// One digest of a fixed sweep through every function: the same on GCC, Clang and WebAssembly
// builds. Any change to the implementation that moves a single bit shows here, and would move
// recorded runs with it.
TEST(EngineMath, SweepDigestIsPinned) {
  uint64_t digest = 14695981039346656037ULL;
  auto add = [&digest](uint64_t bits) { digest = (digest ^ bits) * 1099511628211ULL; };
  engine::Random32 random(2027);
  for (int i = 0; i < 5000; ++i) {
    const float angle = uniform(random, -4000, 4000), wild = anyFloat(random);
    const float y = uniform(random, -300, 300), x = uniform(random, -300, 300);
    const float exponent = uniform(random, -30, 30);
    const m::SinCos a = m::sinCos(angle), b = m::sinCos(wild);
    for (float r : {a.sin, a.cos, b.sin, b.cos, m::atan2(y, x), m::pow(1.1f, exponent),
                    m::pow(x * x, exponent / 10), m::exp2(exponent), m::hypot(x, y)}) {
      add(bitsOf(r));
    }
    add(bitsOf(m::log10(1 + static_cast<double>(random.next() % 100000))));
  }
  EXPECT_EQ(digest, 0x9ea85aba38ca8066ULL) << std::hex << digest;
}

// One call of the C library's own would make replays drift apart between builds again.
TEST(EngineMath, GameCodeCallsNoneOfTheCLibrarysTranscendentals) {
  const std::regex call(
      R"(\bstd::(sin|cos|tan|asin|acos|atan2?|sinh|cosh|tanh|exp2?|expm1|log(2|10|1p)?|pow|)"
      R"(hypot|cbrt|erfc?|[lt]gamma)[fl]?\s*\()");
  const std::filesystem::path root = AB_SOURCE_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(root / "engine")) << root;
  for (const char* folder : {"engine", "data", "widgets", "battle", "screens", "shop", "story",
                             "app", "autoplay", "host"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        if (line.find("std::") != std::string::npos && std::regex_search(line, call)) {
          ADD_FAILURE() << entry.path().lexically_relative(root).string() << ":" << n << ": "
                        << line << "\n  use engine/base/Math.h";
        }
      }
    }
  }
}

}  // namespace
