#pragma once
// A small synthesiser for the game's effects and music loops, and the MP3 encoder that stores them.
// Everything is deterministic: noise comes from a seeded generator, never from the clock.
#include <cstdint>
#include <vector>

namespace assetgen::synth {

constexpr int kRate = 22050;  // mono; plenty for phone-style effects and keeps encoding quick

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One sound event: a waveform swept exponentially in pitch from f0 to f1 over its length, shaped by
// a linear attack and a falling envelope (1 - p)^decay (decay 0 holds the level), optionally
// filtered by a one-pole low-pass (cutoff swept from cut0 to cut1) and a one-pole high-pass.
struct Voice {
  Wave wave = Wave::Sine;
  double at = 0, len = 0.1;  // seconds
  double f0 = 440, f1 = 440;
  double gain = 0.5;
  double attack = 0.004;
  double decay = 1;
  double cut0 = 0, cut1 = 0;  // Hz, 0 for none
  double highpass = 0;        // Hz, 0 for none
  double vibrato = 0;         // depth in semitones at 5.5 Hz
  double detune = 0;          // cents of a second, detuned oscillator (0 for none)
};

// xorshift32: small, fast and the same on every machine.
class Rng {
 public:
  // Neighbouring seeds must not give neighbouring streams: scramble the seed first.
  explicit Rng(uint32_t seed) : s_((seed ^ 0x5bd1e995u) * 0x9e3779b1u + 0x7f4a7c15u) {
    if (!s_) s_ = 0x9e3779b9u;
    for (int i = 0; i < 4; ++i) next();
  }
  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }  // [0, 1)
  double signedUnit() { return uniform() * 2.0 - 1.0; }           // [-1, 1)
  int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<uint32_t>(n)) : 0; }

 private:
  uint32_t s_;
};

// Mixes the voice into buf. Without wrap the buffer grows to hold it; with wrap the buffer keeps its
// size and samples past the end fold back to the start, so a music loop joins without a seam.
void render(std::vector<float>& buf, const Voice& v, Rng& rng, bool wrap = false);

// Scales the buffer so that its loudest sample is `peak` (a silent buffer stays silent).
void normalize(std::vector<float>& buf, float peak);

// CBR mono MP3 at kRate with a LAME info frame (so decoders trim the encoder delay) and no ID3 tag.
// Returns an empty vector when the encoder fails.
std::vector<uint8_t> encodeMp3(const std::vector<float>& pcm, int kbps);

}  // namespace assetgen::synth
