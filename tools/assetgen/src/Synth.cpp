/*
 * Adds synthesised voices into a float buffer, scales that buffer and encodes it as MP3. A caller
 * renders voices one after another into the same buffer, then can normalize it before encoding,
 * since overlapping voices sum without a limit and the encoder clamps to [-1, 1]. Inside a render,
 * each sample runs from oscillator through low-pass, high-pass and envelope into the mix. Noise
 * voices advance the caller's Rng, so the order of renders sharing one changes the result.
 */
#include "tools/assetgen/src/Synth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace assetgen::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Band-limits the jumps of the saw and square waves, so high notes do not alias into whistles.
double polyBlep(double t, double dt) {
  // Both t and dt are in cycles. Just after a jump the correction climbs from -1 to 0: with dt 0.1
  // and t 0.05, t becomes 0.5 and the result is -0.25. The branch below mirrors it before the
  // jump, giving 0.25 at t 0.95.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double oscillator(Wave wave, double phase, double dt, Rng& rng) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Triangle:
      return 1.0 - 4.0 * std::fabs(phase - 0.5);
    case Wave::Square: {
      // The square also falls at half a cycle, so a second phase puts that edge at 0 for polyBlep.
      double half = phase + 0.5;
      if (half >= 1.0) half -= 1.0;
      return (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(half, dt);
    }
    case Wave::Saw:
      return 2.0 * phase - 1.0 - polyBlep(phase, dt);
    case Wave::Noise:
      return rng.signedUnit();
  }
  return 0.0;
}

}  // namespace

void render(std::vector<float>& buf, const Voice& v, Rng& rng, bool wrap) {
  if (v.len <= 0 || v.gain == 0) return;
  const long start = std::lround(v.at * kRate);
  const long n = std::max(1L, std::lround(v.len * kRate));
  if (wrap) {
    // The wrapped index is taken modulo the size, which must not be zero.
    if (buf.empty()) return;
  } else if (start < 0) {
    return;
  } else if (buf.size() < static_cast<size_t>(start + n)) {
    buf.resize(start + n, 0.0f);
  }
  const long size = static_cast<long>(buf.size());
  const long attackN = std::clamp(std::lround(v.attack * kRate), 1L, n);
  const long releaseN = std::min(n, static_cast<long>(kRate / 250));  // 4 ms against clicks
  // The 1 Hz floors keep the ratio and its root defined. Multiplying by fStep n times covers the
  // whole sweep: 440 to 880 Hz over 100 samples gives 2^(1/100) per sample.
  const double f0 = std::max(1.0, v.f0);
  const double fStep = std::pow(std::max(1.0, v.f1) / f0, 1.0 / static_cast<double>(n));
  // A sweep needs both cutoffs; with cut0 alone the step stays 1 and the cutoff is fixed.
  const bool sweepCut = v.cut0 > 0 && v.cut1 > 0;
  const double cutStep = sweepCut ? std::pow(v.cut1 / v.cut0, 1.0 / static_cast<double>(n)) : 1.0;
  const double detuneRatio = std::exp2(v.detune / 1200.0);
  const double hpA = v.highpass > 0 ? 1.0 / (1.0 + kTwoPi * v.highpass / kRate) : 0.0;

  double f = f0, cut = v.cut0, phase = 0, phase2 = 0.25, lp = 0, hp = 0, hpIn = 0;
  for (long i = 0; i < n; ++i) {
    double freq = f;
    if (v.vibrato != 0) {
      freq *= std::exp2(v.vibrato / 12.0 * std::sin(kTwoPi * 5.5 * i / kRate));
    }
    // Half a cycle per sample is the Nyquist limit, and it keeps the two polyBlep ranges from
    // overlapping.
    const double dt = std::min(0.5, freq / kRate);
    double x = oscillator(v.wave, phase, dt, rng);
    if (v.detune != 0 && v.wave != Wave::Noise) {
      x = 0.5 * (x + oscillator(v.wave, phase2, std::min(0.5, dt * detuneRatio), rng));
      phase2 += dt * detuneRatio;
      if (phase2 >= 1.0) phase2 -= std::floor(phase2);
    }
    phase += dt;
    if (phase >= 1.0) phase -= std::floor(phase);

    if (sweepCut || v.cut0 > 0) {
      lp += (1.0 - std::exp(-kTwoPi * cut / kRate)) * (x - lp);
      x = lp;
      cut *= cutStep;
    }
    if (hpA > 0) {
      hp = hpA * (hp + x - hpIn);
      hpIn = x;
      x = hp;
    }

    double env;
    if (i < attackN) {
      env = static_cast<double>(i) / attackN;
    } else {
      // p starts at 0 and stays below 1; the max avoids dividing by zero.
      const double p = static_cast<double>(i - attackN) / std::max(1L, n - attackN);
      env = v.decay == 0 ? 1.0 : v.decay == 1 ? 1.0 - p : std::pow(1.0 - p, v.decay);
    }
    if (n - i < releaseN) env *= static_cast<double>(n - i) / releaseN;

    long idx = start + i;
    // The second modulo handles negative starts: with size 100, index -30 becomes 70.
    if (wrap) idx = ((idx % size) + size) % size;
    buf[idx] += static_cast<float>(v.gain * env * x);
    f *= fStep;
  }
}

void normalize(std::vector<float>& buf, float peak) {
  float top = 0;
  for (float s : buf) top = std::max(top, std::fabs(s));
  if (top <= 0) return;
  const float k = peak / top;
  for (float& s : buf) s *= k;
}

std::vector<uint8_t> encodeMp3(const std::vector<float>& pcm, int kbps) {
  lame_global_flags* gf = lame_init();
  if (!gf) return {};
  lame_set_num_channels(gf, 1);
  lame_set_in_samplerate(gf, kRate);
  lame_set_out_samplerate(gf, kRate);
  lame_set_mode(gf, MONO);
  lame_set_VBR(gf, vbr_off);
  lame_set_brate(gf, kbps);
  lame_set_quality(gf, 7);
  lame_set_write_id3tag_automatic(gf, 0);
  lame_set_bWriteVbrTag(gf, 1);
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    return {};
  }

  std::vector<float> in(pcm.size());
  std::transform(pcm.begin(), pcm.end(), in.begin(),
                 [](float s) { return std::clamp(s, -1.0f, 1.0f); });
  constexpr int kChunk = 8192;
  std::vector<uint8_t> out;
  // LAME's worst case for one call is 1.25 times the samples plus 7200 bytes.
  std::vector<unsigned char> block(kChunk * 5 / 4 + 7200);
  bool ok = true;
  for (size_t pos = 0; pos < in.size() && ok; pos += kChunk) {
    const int count = static_cast<int>(std::min<size_t>(kChunk, in.size() - pos));
    const int got = lame_encode_buffer_ieee_float(gf, in.data() + pos, in.data() + pos, count,
                                                  block.data(), static_cast<int>(block.size()));
    if (got < 0) ok = false;
    else out.insert(out.end(), block.begin(), block.begin() + got);
  }
  if (ok) {
    const int got = lame_encode_flush(gf, block.data(), static_cast<int>(block.size()));
    if (got < 0) ok = false;
    else out.insert(out.end(), block.begin(), block.begin() + got);
  }
  if (ok) {
    // The encoder wrote a placeholder frame first; the final info frame has the same size.
    unsigned char tag[2880];
    // Only after the flush are the stream's totals final, so the tag is fetched here.
    const size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= sizeof tag && tagSize <= out.size()) {
      std::memcpy(out.data(), tag, tagSize);
    }
  }
  lame_close(gf);
  if (!ok) out.clear();
  return out;
}

}  // namespace assetgen::synth
