#include "audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "engine/Log.h"

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kRate = Synth::kFrequency;

// Our own generator, so the noise is the same everywhere.
struct Noise {
  std::uint32_t state;
  explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

enum class Wave { Sine, Triangle, Square, Saw, Bell };

double Osc(Wave w, double phase) {
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * p);
    case Wave::Triangle: return 1.0 - 4.0 * std::abs(p - 0.5);
    case Wave::Square: return p < 0.5 ? 0.6 : -0.6;
    case Wave::Saw: return 2.0 * p - 1.0;
    case Wave::Bell: return std::sin(kTwoPi * p) + 0.35 * std::sin(kTwoPi * p * 2.76);
  }
  return 0.0;
}

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A note's loudness at t = k / kRate for k = 0, 1, 2, ... asked in turn: attack, then exponential
// decay with `decay` seconds per e-fold, then a short release at the end of the note so nothing
// clicks. The decay is carried from one sample to the next instead of an exponential per sample.
class EnvelopeSteps {
 public:
  EnvelopeSteps(double dur, double attack, double decay)
      : m_Dur(dur),
        m_Attack(attack),
        m_Decay(decay),
        m_Release(std::min(0.01, dur * 0.2)),
        m_Step(decay > 0.0 ? std::exp(-1.0 / (decay * kRate)) : 1.0) {}

  double Next(double t) {
    if (t < 0.0 || t >= m_Dur) return 0.0;
    const double a = m_Attack > 0.0 && t < m_Attack ? t / m_Attack : 1.0;
    double d = 1.0;
    if (m_Decay > 0.0 && t > m_Attack) {
      m_D = m_Decaying ? m_D * m_Step : std::exp(-(t - m_Attack) / m_Decay);
      m_Decaying = true;
      d = m_D;
    }
    const double r = t > m_Dur - m_Release ? (m_Dur - t) / m_Release : 1.0;
    return a * d * r;
  }

 private:
  double m_Dur, m_Attack, m_Decay, m_Release, m_Step;
  double m_D = 1.0;
  bool m_Decaying = false;
};

// sin(2 pi f k / kRate) for k = 0, 1, 2, ... in turn, by turning a unit phasor a fixed angle per
// sample (kept on the unit circle now and then), instead of a sine per sample.
class SineSteps {
 public:
  explicit SineSteps(double freq)
      : m_Cos(std::cos(kTwoPi * freq / kRate)), m_Sin(std::sin(kTwoPi * freq / kRate)) {}
  double Next() {
    const double v = m_Y;
    const double x = m_X * m_Cos - m_Y * m_Sin;
    m_Y = m_Y * m_Cos + m_X * m_Sin;
    m_X = x;
    if (++m_Count % 4096 == 0) {
      const double n = std::sqrt(m_X * m_X + m_Y * m_Y);
      m_X /= n;
      m_Y /= n;
    }
    return v;
  }

 private:
  double m_Cos, m_Sin;
  double m_X = 1.0, m_Y = 0.0;
  long m_Count = 0;
};

// A buffer the recipes add into. In a loop, what runs past the end continues at the start, so the
// clip repeats without a seam.
struct Buffer {
  std::vector<float> s;
  bool wrap = false;
  explicit Buffer(double seconds, bool loop = false)
      : s(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f), wrap(loop) {}
  void Add(long i, double v) {
    const long n = static_cast<long>(s.size());
    if (wrap) {
      i %= n;
      if (i < 0) i += n;
    } else if (i < 0 || i >= n) {
      return;
    }
    s[static_cast<std::size_t>(i)] += static_cast<float>(v);
  }
  // A note: wave at `freq` (Hz, times `sweep(t)` when given), from `start` for `dur` seconds.
  void Note(double start, double dur, Wave w, double freq, double amp, double attack, double decay,
            const std::function<double(double)>& sweep = nullptr) {
    const long first = std::lround(start * kRate);
    const long count = std::lround(dur * kRate);
    EnvelopeSteps envelope(dur, attack, decay);
    if (!sweep && w == Wave::Sine) {
      // A steady sine: a turned phasor, the same wave as Osc gives.
      SineSteps sine(freq);
      for (long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        Add(first + k, amp * envelope.Next(t) * sine.Next());
      }
      return;
    }
    double phase = 0.0;
    for (long k = 0; k < count; ++k) {
      double t = static_cast<double>(k) / kRate;
      double f = sweep ? freq * sweep(t) : freq;
      Add(first + k, amp * envelope.Next(t) * Osc(w, phase));
      phase += f / kRate;
    }
  }
  // Filtered noise: `cutoff(t)` in Hz of a one-pole low-pass; a high-pass when `high` is set.
  void Hiss(double start, double dur, double amp, double attack, double decay, Noise& rng,
            const std::function<double(double)>& cutoff, bool high = false) {
    const long first = std::lround(start * kRate);
    const long count = std::lround(dur * kRate);
    EnvelopeSteps envelope(dur, attack, decay);
    double low = 0.0;
    double lastCutoff = -1.0, alpha = 0.0;
    for (long k = 0; k < count; ++k) {
      double t = static_cast<double>(k) / kRate;
      double c = std::clamp(cutoff(t), 20.0, kRate * 0.45);
      if (c != lastCutoff) {  // most cutoffs hold still: one exponential per change
        lastCutoff = c;
        alpha = 1.0 - std::exp(-kTwoPi * c / kRate);
      }
      double x = rng.Next();
      low += alpha * (x - low);
      Add(first + k, amp * envelope.Next(t) * (high ? x - low : low));
    }
  }
  std::vector<float> Normalised(float peak) && {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m > 0.0f) {
      for (float& v : s) v *= peak / m;
    }
    return std::move(s);
  }
};

std::vector<float> Click() {
  Buffer b(0.04);
  Noise rng(11);
  b.Hiss(0.0, 0.04, 0.5, 0.0005, 0.004, rng, [](double) { return 6000.0; });
  b.Note(0.0, 0.04, Wave::Sine, 1800.0, 0.8, 0.0005, 0.008);
  return std::move(b).Normalised(0.8f);
}

std::vector<float> Tick() {
  Buffer b(0.03);
  b.Note(0.0, 0.03, Wave::Sine, 3200.0, 0.7, 0.0005, 0.005);
  b.Note(0.0, 0.03, Wave::Square, 1600.0, 0.15, 0.0005, 0.004);
  return std::move(b).Normalised(0.6f);
}

std::vector<float> Pop() {
  Buffer b(0.14);
  b.Note(0.0, 0.14, Wave::Sine, 300.0, 1.0, 0.002, 0.035,
         [](double t) { return 1.0 + 3.0 * std::exp(-t * 40.0); });
  b.Note(0.0, 0.05, Wave::Triangle, 1200.0, 0.2, 0.001, 0.01);
  return std::move(b).Normalised(0.85f);
}

std::vector<float> Whistle() {
  Buffer b(1.4);
  Noise rng(23);
  auto vibrato = [](double t) { return 1.0 + 0.006 * std::sin(kTwoPi * 6.0 * t); };
  for (double f : {698.46, 880.0, 1046.5}) b.Note(0.0, 1.4, Wave::Sine, f, 0.3, 0.06, 0.0, vibrato);
  b.Hiss(
      0.0, 1.4, 0.12, 0.05, 0.0, rng, [](double) { return 2500.0; }, true);
  return std::move(b).Normalised(0.7f);
}

std::vector<float> Train() {
  Buffer b(2.0, true);
  Noise rng(29);
  // Rail clatter: two knocks per half second, over a rumble.
  for (int k = 0; k < 8; ++k) {
    double t = k * 0.25 + (k % 2) * 0.08;
    b.Hiss(t, 0.09, 0.6, 0.002, 0.025, rng, [](double) { return 900.0; });
    b.Note(t, 0.09, Wave::Sine, 90.0, 0.5, 0.002, 0.03);
  }
  b.Hiss(0.0, 2.0, 0.35, 0.0, 0.0, rng, [](double) { return 250.0; });
  return std::move(b).Normalised(0.7f);
}

// Harmonics of a whole number of cycles per second in a one-second loop: seamless at any pitch.
std::vector<float> Engine(double base, double throb) {
  Buffer b(1.0, true);
  for (int h = 1; h <= 10; ++h) {
    double amp = 1.0 / h;
    b.Note(0.0, 1.0, Wave::Sine, base * h, amp * 0.5, 0.0, 0.0);
    b.Note(0.0, 1.0, Wave::Sine, (base + 1.0) * h, amp * 0.25, 0.0, 0.0);
  }
  // Cylinder beat: amplitude throb of a whole number of cycles per second.
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    b.s[i] *= static_cast<float>(0.75 + 0.25 * std::sin(kTwoPi * throb * t));
  }
  return std::move(b).Normalised(0.6f);
}

std::vector<float> Splash() {
  Buffer b(0.8);
  Noise rng(37);
  b.Hiss(0.0, 0.8, 1.0, 0.008, 0.18, rng, [](double t) { return 5000.0 * std::exp(-t * 4.0) + 300.0; });
  Noise pick(41);
  for (int k = 0; k < 7; ++k) {
    double t = 0.08 + 0.5 * (pick.Next() * 0.5 + 0.5);
    double f = 500.0 + 500.0 * (pick.Next() * 0.5 + 0.5);
    b.Note(t, 0.05, Wave::Sine, f, 0.25, 0.002, 0.015, [](double u) { return 1.0 + u * 20.0; });
  }
  return std::move(b).Normalised(0.8f);
}

std::vector<float> Coin() {
  Buffer b(0.35);
  b.Note(0.0, 0.09, Wave::Square, Midi(83), 0.4, 0.001, 0.05);
  b.Note(0.07, 0.28, Wave::Bell, Midi(88), 0.6, 0.001, 0.08);
  return std::move(b).Normalised(0.7f);
}

std::vector<float> Whoosh() {
  Buffer b(0.45);
  Noise rng(53);
  b.Hiss(0.0, 0.45, 1.0, 0.15, 0.0, rng, [](double t) { return 400.0 + 5000.0 * t; });
  return std::move(b).Normalised(0.6f);
}

std::vector<float> Jingle() {
  Buffer b(1.8);
  const double notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) b.Note(i * 0.13, 0.45, Wave::Bell, Midi(notes[i]), 0.5, 0.002, 0.15);
  for (double n : {72.0, 76.0, 79.0, 84.0}) b.Note(0.6, 1.2, Wave::Bell, Midi(n), 0.35, 0.004, 0.45);
  b.Note(0.6, 1.2, Wave::Triangle, Midi(48), 0.4, 0.004, 0.5);
  return std::move(b).Normalised(0.8f);
}

struct Song {
  double bpm;
  int chords[4];  // roots (MIDI)
  bool minor[4];
  Wave lead;
  std::uint32_t seed;
};

// Four bars of four beats: drums, a bass on the chord root, soft chords and an arpeggio lead
// picked by the seed. Rendered as a loop.
std::vector<float> Music(const Song& song) {
  const double beat = 60.0 / song.bpm;
  Buffer b(16 * beat, true);
  Noise rng(song.seed);
  Noise pick(song.seed * 7 + 1);
  for (int bar = 0; bar < 4; ++bar) {
    const int root = song.chords[bar];
    const int third = song.minor[bar] ? 3 : 4;
    const int tones[3] = {root, root + third, root + 7};
    const double barStart = bar * 4 * beat;
    for (int k = 0; k < 4; ++k) {
      double t = barStart + k * beat;
      // Drums: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
      if (k % 2 == 0) {
        b.Note(t, 0.25, Wave::Sine, 50.0, 0.9, 0.001, 0.09,
               [](double u) { return 1.0 + 2.0 * std::exp(-u * 30.0); });
      } else {
        b.Hiss(t, 0.18, 0.35, 0.001, 0.05, rng, [](double) { return 3500.0; });
        b.Note(t, 0.1, Wave::Triangle, 185.0, 0.25, 0.001, 0.03);
      }
      for (int h = 0; h < 2; ++h) {
        b.Hiss(
            t + h * beat / 2, 0.05, 0.12, 0.0005, 0.012, rng, [](double) { return 7000.0; }, true);
      }
      // Bass: root on the beat, the octave on the off-beat.
      b.Note(t, beat * 0.45, Wave::Triangle, Midi(root - 24), 0.45, 0.005, 0.25);
      b.Note(t + beat / 2, beat * 0.4, Wave::Triangle, Midi(root - 12), 0.3, 0.005, 0.2);
    }
    for (int tone : tones) b.Note(barStart, 4 * beat, Wave::Triangle, Midi(tone), 0.12, 0.15, 2.0);
    // Lead: eighth notes on chord tones an octave up, with a few rests.
    for (int e = 0; e < 8; ++e) {
      float r = pick.Next();
      if (r > 0.7f) continue;
      int idx = static_cast<int>((r * 0.5f + 0.5f) * 3.0f) % 3;
      int octave = (e % 4 == 3) ? 24 : 12;
      b.Note(barStart + e * beat / 2, beat * 0.45, song.lead, Midi(tones[idx] + octave), 0.22, 0.004, 0.12);
    }
  }
  return std::move(b).Normalised(0.7f);
}

const Song kSongs[] = {
    {120.0, {60, 67, 69, 65}, {false, false, true, false}, Wave::Square, 101},    // C G Am F
    {128.0, {65, 62, 70, 72}, {false, true, false, false}, Wave::Bell, 202},      // F Dm Bb C
    {112.0, {67, 64, 60, 62}, {false, true, false, false}, Wave::Triangle, 303},  // G Em C D
    {136.0, {62, 67, 69, 67}, {false, false, false, false}, Wave::Square, 404},   // D G A G
};

using Recipe = std::vector<float> (*)();

const std::map<std::string, Recipe, std::less<>>& Recipes() {
  static const std::map<std::string, Recipe, std::less<>> r = {
      {"click", &Click},
      {"tick", &Tick},
      {"pop", &Pop},
      {"whistle", &Whistle},
      {"train", &Train},
      {"engine", [] { return Engine(60.0, 10.0); }},
      {"engine_heavy", [] { return Engine(40.0, 6.0); }},
      {"splash", &Splash},
      {"coin", &Coin},
      {"whoosh", &Whoosh},
      {"jingle", &Jingle},
      {"music1", [] { return Music(kSongs[0]); }},
      {"music2", [] { return Music(kSongs[1]); }},
      {"music3", [] { return Music(kSongs[2]); }},
      {"music4", [] { return Music(kSongs[3]); }},
  };
  return r;
}

}  // namespace

AudioClipPtr Synth::Make(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, AudioClipPtr, std::less<>> cache;
  std::lock_guard lock(mutex);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto recipe = Recipes().find(name);
  if (recipe == Recipes().end()) {
    std::string known;
    for (const std::string& n : Names()) known += (known.empty() ? "" : ", ") + n;
    Log::Error("Synth: no sound named '" + std::string(name) + "' (known: " + known + ").");
    return nullptr;
  }
  auto clip = AudioClip::FromSamples(std::string(name), recipe->second(), kFrequency, 1);
  cache.emplace(std::string(name), clip);
  return clip;
}

const std::vector<std::string>& Synth::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (auto& [k, v] : Recipes()) n.push_back(k);
    return n;
  }();
  return names;
}

int Synth::MusicCount() { return static_cast<int>(std::size(kSongs)); }

AudioClipPtr Synth::Music(int index) {
  int n = MusicCount();
  int i = ((index % n) + n) % n;
  return Make("music" + std::to_string(i + 1));
}

}  // namespace engine
