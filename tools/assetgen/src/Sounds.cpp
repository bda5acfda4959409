// The game's sounds: short effects built from a few synthesised voices each, and four music loops
// composed from a style (tempo, key, chords, drum and bass patterns) with a seeded melody.
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/assetgen/src/Gen.h"
#include "tools/assetgen/src/Parallel.h"
#include "tools/assetgen/src/Synth.h"

namespace assetgen {
namespace {

using synth::Rng;
using synth::Voice;
using synth::Wave;

double hz(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

// Effect building blocks, so each recipe reads as what it sounds like.
struct Sfx {
  std::vector<float> buf;
  Rng rng{1};

  void add(const Voice& v) { synth::render(buf, v, rng); }
  // Air cut by a blade: a band of noise that opens from lo to hi Hz.
  void swish(double at, double len, double lo, double hi, double gain) {
    add({.wave = Wave::Noise, .at = at, .len = len, .gain = gain, .attack = len * 0.35,
         .decay = 2, .cut0 = lo, .cut1 = hi, .highpass = lo * 0.5});
  }
  // A body blow: a falling sine with a short burst of dull noise.
  void thud(double at, double f, double len, double gain) {
    add({.at = at, .len = len, .f0 = f, .f1 = f * 0.4, .gain = gain, .attack = 0.002, .decay = 2});
    add({.wave = Wave::Noise, .at = at, .len = len * 0.6, .gain = gain * 0.6, .attack = 0.001,
         .decay = 3, .cut0 = 2500, .cut1 = 400});
  }
  // Struck metal: inharmonic partials that ring out.
  void ring(double at, double len, std::initializer_list<double> freqs, double gain) {
    double g = gain;
    for (double f : freqs) {
      add({.at = at, .len = len, .f0 = f, .f1 = f * 0.995, .gain = g, .attack = 0.001, .decay = 3});
      g *= 0.7;
    }
  }
  // A sharp crack (lightning, a breaking stone).
  void crack(double at, double gain) {
    add({.wave = Wave::Noise, .at = at, .len = 0.05, .gain = gain, .attack = 0.0005, .decay = 4,
         .highpass = 1800});
  }
  void note(Wave w, double at, double len, double midi, double gain, double decay = 1.5) {
    add({.wave = w, .at = at, .len = len, .f0 = hz(midi), .f1 = hz(midi), .gain = gain,
         .attack = 0.004, .decay = decay, .cut0 = 5000, .cut1 = 3000});
  }
  // A deep, long rumble (earth, storms).
  void rumble(double at, double len, double gain) {
    add({.wave = Wave::Noise, .at = at, .len = len, .gain = gain, .attack = len * 0.2,
         .decay = 1.5, .cut0 = 380, .cut1 = 160});
    add({.wave = Wave::Sine, .at = at, .len = len, .f0 = 55, .f1 = 38, .gain = gain * 0.6,
         .attack = len * 0.2, .decay = 1.5, .vibrato = 0.8});
  }
};

struct Effect {
  const char* name;
  float level;  // peak loudness: footsteps and clicks sit under the blows
  std::function<void(Sfx&)> build;
};

const std::vector<Effect>& effects() {
  static const std::vector<Effect> list = {
      {"btn", 0.6,
       [](Sfx& s) {
         s.add({.wave = Wave::Square, .len = 0.035, .f0 = 1800, .f1 = 1200, .gain = 0.3,
                .attack = 0.001, .decay = 2, .cut0 = 6000, .cut1 = 3000});
         s.add({.len = 0.07, .f0 = 900, .f1 = 650, .gain = 0.5, .attack = 0.001, .decay = 3});
       }},
      {"bishou", 0.9,  // dagger: short and high
       [](Sfx& s) {
         s.swish(0, 0.16, 2500, 9000, 0.8);
         s.add({.len = 0.12, .f0 = 2600, .f1 = 1700, .gain = 0.08, .attack = 0.03, .decay = 2});
       }},
      {"dao", 0.9,  // blade: a heavier, lower cut
       [](Sfx& s) {
         s.swish(0, 0.26, 900, 5000, 0.9);
         s.add({.len = 0.22, .f0 = 320, .f1 = 140, .gain = 0.2, .attack = 0.06, .decay = 2});
       }},
      {"jian", 0.9,  // sword: a long cut that sings
       [](Sfx& s) {
         s.swish(0, 0.3, 1500, 7000, 0.8);
         s.ring(0.05, 0.45, {1320, 2150, 3370}, 0.12);
       }},
      {"hurt1", 0.8, [](Sfx& s) { s.thud(0, 170, 0.14, 0.9); }},
      {"hurt2", 0.9,
       [](Sfx& s) {
         s.thud(0, 150, 0.24, 1.0);
         s.crack(0, 0.5);
       }},
      {"ehurt", 0.9,  // an enemy takes a blow and grunts
       [](Sfx& s) {
         s.thud(0, 180, 0.1, 0.7);
         s.add({.wave = Wave::Saw, .at = 0.03, .len = 0.2, .f0 = 210, .f1 = 120, .gain = 0.35,
                .attack = 0.01, .decay = 1.5, .cut0 = 1400, .cut1 = 500, .vibrato = 0.4});
       }},
      {"hhurt", 0.9,  // an enemy's heavy strike
       [](Sfx& s) {
         s.swish(0, 0.12, 600, 3000, 0.5);
         s.thud(0.1, 120, 0.26, 1.0);
       }},
      {"pao", 0.45,  // two running footfalls per half second
       [](Sfx& s) {
         for (double at : {0.0, 0.24}) {
           s.add({.wave = Wave::Noise, .at = at, .len = 0.07, .gain = 0.45, .attack = 0.002,
                  .decay = 3, .cut0 = 700, .cut1 = 200});
           s.add({.at = at, .len = 0.06, .f0 = 95, .f1 = 60, .gain = 0.35, .attack = 0.002});
         }
       }},
      {"war", 0.75,  // war drum, lub-dub
       [](Sfx& s) {
         s.thud(0, 90, 0.3, 1.0);
         s.thud(0.2, 80, 0.3, 0.75);
       }},
      {"addlife", 0.9,  // level up: a bright rising arpeggio
       [](Sfx& s) {
         const int notes[] = {72, 76, 79, 84, 88};
         for (int i = 0; i < 5; ++i) s.note(Wave::Triangle, i * 0.08, 0.45, notes[i], 0.35);
         s.add({.wave = Wave::Noise, .at = 0.3, .len = 0.5, .gain = 0.12, .attack = 0.05,
                .decay = 2, .highpass = 6000});
       }},
      {"buffed", 0.9,  // power flows in
       [](Sfx& s) {
         s.add({.wave = Wave::Saw, .len = 0.55, .f0 = 220, .f1 = 880, .gain = 0.3, .attack = 0.2,
                .decay = 1, .cut0 = 600, .cut1 = 5000, .vibrato = 0.3, .detune = 15});
         for (int m : {69, 73, 76}) s.note(Wave::Triangle, 0.35, 0.6, m, 0.2);
       }},
      {"buyed", 0.5,  // a coin
       [](Sfx& s) {
         s.note(Wave::Square, 0, 0.07, 83, 0.25, 0.2);
         s.note(Wave::Square, 0.07, 0.35, 88, 0.25, 1.5);
       }},
      {"fanpai", 0.6,  // a card flicked over
       [](Sfx& s) {
         s.add({.wave = Wave::Noise, .len = 0.06, .gain = 0.6, .attack = 0.002, .decay = 2,
                .cut0 = 7000, .cut1 = 4000, .highpass = 1500});
         s.add({.wave = Wave::Noise, .at = 0.06, .len = 0.05, .gain = 0.35, .attack = 0.002,
                .decay = 2, .cut0 = 5000, .cut1 = 3000, .highpass = 1200});
         s.add({.len = 0.1, .f0 = 600, .f1 = 950, .gain = 0.1, .attack = 0.01});
       }},
      {"win", 0.9,  // fanfare
       [](Sfx& s) {
         const int notes[] = {72, 76, 79};
         for (int i = 0; i < 3; ++i) {
           s.note(Wave::Square, i * 0.13, 0.16, notes[i], 0.2, 0.5);
           s.note(Wave::Saw, i * 0.13, 0.16, notes[i] - 12, 0.12, 0.5);
         }
         s.add({.wave = Wave::Square, .at = 0.39, .len = 0.9, .f0 = hz(84), .f1 = hz(84),
                .gain = 0.22, .attack = 0.01, .decay = 1.2, .cut0 = 5000, .cut1 = 1500,
                .vibrato = 0.15});
         s.note(Wave::Saw, 0.39, 0.9, 72, 0.14, 1.2);
         s.thud(0.39, 110, 0.5, 0.6);
       }},
      {"lose", 0.9,  // a falling, sad line
       [](Sfx& s) {
         const int notes[] = {67, 66, 65};
         for (int i = 0; i < 3; ++i) s.note(Wave::Triangle, i * 0.28, 0.3, notes[i], 0.35, 0.7);
         s.add({.wave = Wave::Triangle, .at = 0.84, .len = 0.9, .f0 = hz(64), .f1 = hz(62),
                .gain = 0.35, .attack = 0.01, .decay = 1.3, .vibrato = 0.25});
         s.note(Wave::Saw, 0.84, 0.9, 40, 0.15, 1.3);
       }},
      {"skill", 0.9,  // generic cast
       [](Sfx& s) {
         s.add({.wave = Wave::Saw, .len = 0.6, .f0 = 300, .f1 = 1200, .gain = 0.25,
                .attack = 0.15, .decay = 2, .cut0 = 800, .cut1 = 4000, .detune = 20});
         s.swish(0.1, 0.4, 1200, 6000, 0.4);
       }},
      {"update", 0.9,  // hammer on anvil, then sparkle
       [](Sfx& s) {
         s.ring(0, 0.8, {880, 1410, 2340, 3100}, 0.3);
         s.crack(0, 0.6);
         for (int i = 0; i < 4; ++i) s.note(Wave::Sine, 0.25 + i * 0.07, 0.25, 96 + i * 2, 0.1);
       }},
      {"skill_buff", 0.9,  // a shimmering chord
       [](Sfx& s) {
         const int notes[] = {76, 80, 83, 88};
         for (int i = 0; i < 4; ++i) {
           s.add({.wave = Wave::Triangle, .at = i * 0.06, .len = 0.9, .f0 = hz(notes[i]),
                  .f1 = hz(notes[i]), .gain = 0.2, .attack = 0.05, .decay = 1.5,
                  .vibrato = 0.12});
         }
         s.add({.wave = Wave::Noise, .len = 0.9, .gain = 0.1, .attack = 0.3, .decay = 1.5,
                .highpass = 5000});
       }},
      {"skill_d1", 0.9,  // shadow strike: two quick cuts, then the blow
       [](Sfx& s) {
         s.swish(0, 0.12, 2500, 9000, 0.7);
         s.swish(0.12, 0.12, 2000, 8000, 0.7);
         s.thud(0.32, 160, 0.2, 0.9);
       }},
      {"skill_d3", 0.9,  // a blade falling from above
       [](Sfx& s) {
         s.add({.len = 0.32, .f0 = 2200, .f1 = 300, .gain = 0.25, .attack = 0.02, .decay = 0.5});
         s.thud(0.3, 150, 0.25, 1.0);
         s.crack(0.3, 0.4);
         s.thud(0.7, 130, 0.25, 0.8);
       }},
      {"skill_d4", 0.9,  // whirling knives
       [](Sfx& s) {
         for (int i = 0; i < 6; ++i) s.swish(i * 0.1, 0.14, 2000 + 300 * (i % 3), 8500, 0.55);
         s.ring(0.3, 0.5, {2637, 3520}, 0.08);
       }},
      {"skill_d5", 0.9,  // a storm of blades over the whole field
       [](Sfx& s) {
         s.add({.wave = Wave::Noise, .len = 1.5, .gain = 0.35, .attack = 0.3, .decay = 1.2,
                .cut0 = 800, .cut1 = 5000});
         for (int i = 0; i < 10; ++i) s.swish(i * 0.13, 0.12, 2500, 9000, 0.35);
         for (double at : {0.3, 0.6, 0.9, 1.2}) s.thud(at, 150, 0.18, 0.6);
       }},
      {"skill_t1", 0.9,  // the earth bursts forward
       [](Sfx& s) {
         s.rumble(0, 0.9, 0.6);
         for (int i = 0; i < 4; ++i) s.thud(0.15 + i * 0.15, 110 - i * 10, 0.2, 0.6);
       }},
      {"skill_t3", 0.9,  // a great slam
       [](Sfx& s) {
         s.swish(0, 0.28, 500, 3000, 0.7);
         s.thud(0.28, 100, 0.45, 1.0);
         s.thud(0.6, 90, 0.4, 0.8);
         s.rumble(0.28, 0.6, 0.3);
       }},
      {"skill_t5", 0.9,  // the ground quakes
       [](Sfx& s) {
         s.rumble(0, 1.6, 0.8);
         for (double at : {0.3, 0.6, 0.9, 1.2}) s.thud(at, 80, 0.35, 0.7);
       }},
      {"skill_j1", 0.9,  // a beam of light from the blade
       [](Sfx& s) {
         s.add({.wave = Wave::Saw, .len = 0.35, .f0 = 1600, .f1 = 220, .gain = 0.3,
                .attack = 0.005, .decay = 1.5, .cut0 = 6000, .cut1 = 1200});
         s.ring(0, 0.4, {3000, 4500}, 0.1);
         s.thud(0.25, 140, 0.2, 0.6);
       }},
      {"skill_j3", 0.9,  // lightning
       [](Sfx& s) {
         for (int i = 0; i < 14; ++i) s.crack(i * 0.025 + 0.01 * (i % 3), 0.5 - i * 0.02);
         s.rumble(0.2, 1.0, 0.55);
       }},
      {"skill_j4", 0.9,  // an icy wind with ringing crystals
       [](Sfx& s) {
         s.add({.wave = Wave::Noise, .len = 1.2, .gain = 0.45, .attack = 0.4, .decay = 1.3,
                .cut0 = 1200, .cut1 = 6000, .highpass = 500});
         const int notes[] = {100, 103, 107, 98, 105};
         for (int i = 0; i < 5; ++i) s.note(Wave::Sine, 0.15 + i * 0.16, 0.4, notes[i], 0.09, 2);
       }},
      {"skill_j5", 0.9,  // bolts raining down
       [](Sfx& s) {
         for (double at : {0.0, 0.25, 0.45, 0.7, 0.95}) {
           s.crack(at, 0.55);
           s.thud(at + 0.02, 120, 0.25, 0.6);
         }
         s.rumble(0.1, 1.2, 0.35);
       }},
  };
  return list;
}

// ---- music ----

struct Style {
  const char* name;
  double bpm;
  int bars;
  int root;                  // MIDI note of the tonic in the melody's octave
  std::array<int, 7> scale;  // semitones of the mode
  std::array<int, 4> chords;  // scale degree of each bar's chord, four-bar cycle
  // 16 steps a bar. Drums: 'x' hit, 'o' soft. Bass: 'x' root, 'o' octave, '5' fifth, '-' hold.
  const char* kick;
  const char* snare;
  const char* hat;
  const char* bass;
  Wave bassWave;
  const char* arp;  // digits: chord tone (0..3), '.' rest
  Wave arpWave;
  double arpGain;
  std::array<const char*, 2> leadRhythm;  // 'x' a note, '-' hold, '.' rest
  Wave leadWave;
  double leadGain;
  Wave padWave;
  double padGain;
  double kickPitch;
  uint32_t seed;
};

const Style kStyles[] = {
    {"menu", 72, 8, 69, {0, 2, 3, 5, 7, 8, 10}, {0, 5, 2, 6},
     "o...............", "................", "................",
     "x-------5-------", Wave::Triangle,
     "0.1.2.3.2.1.0.1.", Wave::Triangle, 0.09,
     {"x-----x-x-----..", "x---x---x-------"}, Wave::Sine, 0.22,
     Wave::Triangle, 0.07, 70, 11},
    {"game1", 138, 16, 62, {0, 2, 3, 5, 7, 8, 10}, {0, 5, 6, 4},
     "x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.xo",
     "x.x.o.x.x.x.o.x.", Wave::Saw,
     "0.2.1.2.0.2.1.2.", Wave::Square, 0.04,
     {"x-x-x---x-x-x---", "x---x-x-x-----.."}, Wave::Square, 0.12,
     Wave::Saw, 0.05, 150, 23},
    {"game2", 100, 12, 64, {0, 1, 3, 5, 7, 8, 10}, {0, 1, 5, 4},
     "x.......x.x.....", "........x.......", "..x...x...x...x.",
     "x-------x-----o-", Wave::Saw,
     "0...1...2...1...", Wave::Triangle, 0.08,
     {"x-------x---x---", "x---x-------x---"}, Wave::Saw, 0.09,
     Wave::Saw, 0.07, 95, 37},
    {"game3", 156, 16, 60, {0, 2, 3, 5, 7, 8, 11}, {0, 5, 3, 4},
     "x.....x...x.....", "....x.......x..o", "x.xxx.xxx.xxx.xx",
     "x.xxo.xxx.xx5.xx", Wave::Square,
     "0121012101210121", Wave::Saw, 0.035,
     {"x-x-x-x-x---x-x-", "x---x-x-x-x-x---"}, Wave::Saw, 0.1,
     Wave::Saw, 0.045, 140, 53},
};

// Pitch of scale step k (any integer) above the tonic.
int scaleNote(const Style& st, int k) {
  const int oct = k >= 0 ? k / 7 : -((6 - k) / 7);
  return st.root + 12 * oct + st.scale[k - 7 * oct];
}

// A bar's note events from a step pattern: start step and length in steps.
struct Hit {
  int step, len;
  char sym;
};
std::vector<Hit> hits(const char* pattern) {
  std::vector<Hit> out;
  for (int i = 0; i < 16 && pattern[i]; ++i) {
    const char c = pattern[i];
    if (c == '.' || c == '-') continue;
    int len = 1;
    while (i + len < 16 && pattern[i + len] == '-') ++len;
    out.push_back({i, len, c});
  }
  return out;
}

// Echo with the loop folded around, so the tail of the last bar sounds over the first.
void echo(std::vector<float>& buf, long delay, float feedback) {
  const long n = static_cast<long>(buf.size());
  if (delay <= 0 || delay >= n) return;
  std::vector<float> wet(n, 0.0f);
  for (int pass = 0; pass < 3; ++pass) {
    for (long i = 0; i < n; ++i) {
      wet[i] = feedback * (buf[(i - delay + n) % n] + wet[(i - delay + n) % n]);
    }
  }
  for (long i = 0; i < n; ++i) buf[i] += wet[i];
}

std::vector<float> compose(const Style& st) {
  const double stepSec = 60.0 / st.bpm / 4.0;
  const double barSec = stepSec * 16;
  std::vector<float> mix(static_cast<size_t>(std::lround(barSec * st.bars * synth::kRate)), 0.0f);
  std::vector<float> lead(mix.size(), 0.0f);
  Rng rng(st.seed);
  auto put = [&](const Voice& v) { synth::render(mix, v, rng, true); };

  // The melody: four-bar phrases A A B A, each walking the scale and landing on chord tones.
  std::vector<std::vector<int>> phrases(2);
  for (int p = 0; p < 2; ++p) {
    int k = 7 + (p == 1 ? 2 : 0);
    for (int bar = 0; bar < 4; ++bar) {
      const int chord = st.chords[bar];
      for (const Hit& h : hits(st.leadRhythm[(bar + p) % 2])) {
        if (h.step % 8 == 0) {
          // Strong beat: the chord tone nearest to where the line is.
          int best = k, bestDist = 99;
          for (int t = 0; t < 3; ++t) {
            for (int o = 0; o < 3; ++o) {
              const int cand = chord + 2 * t + 7 * o;
              if (std::abs(cand - k) < bestDist) bestDist = std::abs(cand - k), best = cand;
            }
          }
          k = best;
        } else {
          k += static_cast<int>(rng.below(5)) - 2;
        }
        k = std::clamp(k, 5, 15);
        phrases[p].push_back(k);
      }
    }
  }

  for (int bar = 0; bar < st.bars; ++bar) {
    const double t0 = bar * barSec;
    const int chord = st.chords[bar % 4];
    const bool fill = bar % 4 == 3;
    // Drums.
    for (const Hit& h : hits(st.kick)) {
      const double g = h.sym == 'o' ? 0.5 : 0.95;
      put({.at = t0 + h.step * stepSec, .len = 0.28, .f0 = st.kickPitch, .f1 = 42, .gain = g,
           .attack = 0.001, .decay = 2});
      put({.wave = Wave::Noise, .at = t0 + h.step * stepSec, .len = 0.012, .gain = 0.15 * g,
           .attack = 0.0005, .highpass = 1000});
    }
    for (const Hit& h : hits(st.snare)) {
      const double g = h.sym == 'o' ? 0.5 : 1.0;
      const double at = t0 + h.step * stepSec;
      put({.wave = Wave::Noise, .at = at, .len = 0.18, .gain = 0.4 * g, .attack = 0.001,
           .decay = 2.5, .cut0 = 7000, .cut1 = 4000, .highpass = 900});
      put({.wave = Wave::Triangle, .at = at, .len = 0.1, .f0 = 210, .f1 = 160, .gain = 0.3 * g,
           .attack = 0.001, .decay = 2});
    }
    if (fill && st.snare[4] == 'x') {  // a short roll into the next phrase
      for (int i = 12; i < 16; ++i) {
        put({.wave = Wave::Noise, .at = t0 + i * stepSec, .len = 0.1, .gain = 0.18 + 0.04 * (i - 12),
             .attack = 0.001, .decay = 2.5, .cut0 = 6000, .cut1 = 4000, .highpass = 900});
      }
    }
    for (const Hit& h : hits(st.hat)) {
      put({.wave = Wave::Noise, .at = t0 + h.step * stepSec, .len = 0.045,
           .gain = h.sym == 'o' ? 0.07 : 0.13, .attack = 0.0005, .decay = 3, .highpass = 6500});
    }
    // Bass.
    for (const Hit& h : hits(st.bass)) {
      const int k = chord + (h.sym == 'o' ? 7 : h.sym == '5' ? 4 : 0);
      const double f = hz(scaleNote(st, k) - 24);
      put({.wave = st.bassWave, .at = t0 + h.step * stepSec, .len = h.len * stepSec * 0.95,
           .f0 = f, .f1 = f, .gain = 0.32, .attack = 0.005, .decay = 0.6, .cut0 = 700,
           .cut1 = 300});
    }
    // Pad: the chord held over the bar.
    for (int t = 0; t < 3; ++t) {
      const double f = hz(scaleNote(st, chord + 2 * t) - 12);
      put({.wave = st.padWave, .at = t0, .len = barSec * 1.05, .f0 = f, .f1 = f,
           .gain = st.padGain, .attack = barSec * 0.3, .decay = 0.6, .cut0 = 1400, .cut1 = 900,
           .detune = 12});
    }
    // Arpeggio over the chord.
    for (int i = 0; i < 16; ++i) {
      const char c = st.arp[i];
      if (c < '0' || c > '3') continue;
      const int tone = c - '0';
      const double f = hz(scaleNote(st, chord + 2 * tone + (tone == 3 ? 1 : 0)));
      put({.wave = st.arpWave, .at = t0 + i * stepSec, .len = stepSec * 1.6, .f0 = f, .f1 = f,
           .gain = st.arpGain, .attack = 0.003, .decay = 2, .cut0 = 3500, .cut1 = 1500});
    }
    // Lead.
    const int phrase = st.bars >= 16 ? ((bar / 4) % 4 == 2 ? 1 : 0) : (bar / 4) % 2;
    const std::vector<int>& notes = phrases[phrase];
    size_t idx = 0;
    for (int b = 0; b < bar % 4; ++b) idx += hits(st.leadRhythm[(b + phrase) % 2]).size();
    for (const Hit& h : hits(st.leadRhythm[(bar % 4 + phrase) % 2])) {
      if (idx >= notes.size()) break;
      const double f = hz(scaleNote(st, notes[idx++]));
      const Voice v{.wave = st.leadWave, .at = t0 + h.step * stepSec, .len = h.len * stepSec,
                    .f0 = f, .f1 = f, .gain = st.leadGain, .attack = 0.01, .decay = 0.7,
                    .cut0 = 3200, .cut1 = 2000, .vibrato = 0.12};
      synth::render(lead, v, rng, true);
      if (st.leadWave == Wave::Sine) {  // a bell: add the octave partial
        Voice partial = v;
        partial.f0 = partial.f1 = f * 2;
        partial.gain *= 0.3;
        partial.decay = 2.5;
        synth::render(lead, partial, rng, true);
      }
    }
  }
  echo(lead, std::lround(stepSec * 3 * synth::kRate), 0.3f);
  for (size_t i = 0; i < mix.size(); ++i) mix[i] += lead[i];
  synth::normalize(mix, 0.85f);
  return mix;
}

bool writeMp3(const Context& ctx, const std::string& name, const std::vector<float>& pcm) {
  const std::vector<uint8_t> mp3 = synth::encodeMp3(pcm, 64);
  if (mp3.empty()) {
    std::fprintf(stderr, "assetgen: MP3 encoding failed for %s\n", name.c_str());
    return false;
  }
  return writeFile(ctx, "Music/mp3/" + name + ".mp3", mp3);
}

}  // namespace

bool generateSounds(const Context& ctx) {
  bool ok = true;
  for (const Effect& e : effects()) {
    Sfx s;
    e.build(s);
    s.buf.resize(s.buf.size() + synth::kRate / 50, 0.0f);  // a breath of silence at the end
    synth::normalize(s.buf, e.level);
    ok = writeMp3(ctx, e.name, s.buf) && ok;
  }
  // The loops are independent and take most of the time: compose them side by side, write in order.
  std::vector<std::vector<float>> loops(std::size(kStyles));
  forEachInParallel(loops.size(), [&](size_t i) { loops[i] = compose(kStyles[i]); });
  for (size_t i = 0; i < loops.size(); ++i) ok = writeMp3(ctx, kStyles[i].name, loops[i]) && ok;
  return ok;
}

}  // namespace assetgen
