#pragma once
// A small deterministic synthesiser, so a game has sound without shipping recordings: oscillators,
// filtered noise from a generator of our own and note envelopes, mixed into a buffer of mono
// samples at kFrequency. The same recipe gives the same samples on every machine. The recipes
// themselves (which sounds a game has) belong to the game.
//
//   engine::synth::Buffer b(0.14);
//   b.Note(0.0, 0.14, engine::synth::Wave::Sine, 300.0, 1.0, 0.002, 0.035);
//   auto clip = engine::AudioClip::FromSamples("pop", std::move(b).Normalised(0.85f), kFrequency, 1);

#include <cstdint>
#include <functional>
#include <vector>

namespace engine::synth {

inline constexpr int kFrequency = 44100;
inline constexpr double kTwoPi = 6.283185307179586;

// Our own generator, so the noise is the same everywhere: values in [-1, 1).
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

// The wave's value at `phase` (in cycles; only the fraction counts).
double Osc(Wave w, double phase);
// The frequency in Hz of a MIDI note number (69 = A 440 Hz).
double Midi(double note);

// Mono samples at kFrequency that notes and noise are added into. In a loop, what runs past the
// end continues at the start, so the clip repeats without a seam.
class Buffer {
 public:
  explicit Buffer(double seconds, bool loop = false);

  // Adds `v` to sample `i` (wrapped in a loop, dropped outside the buffer otherwise).
  void Add(long i, double v);
  // A note: wave at `freq` (Hz, times `sweep(t)` when given), from `start` for `dur` seconds, with
  // an attack of `attack` seconds, then an exponential decay of `decay` seconds per e-fold (none
  // for 0), and a short release at the end so nothing clicks.
  void Note(double start, double dur, Wave w, double freq, double amp, double attack, double decay,
            const std::function<double(double)>& sweep = nullptr);
  // Filtered noise: `cutoff(t)` in Hz of a one-pole low-pass; a high-pass when `high` is set.
  void Hiss(double start, double dur, double amp, double attack, double decay, Noise& rng,
            const std::function<double(double)>& cutoff, bool high = false);

  std::vector<float>& samples() { return m_Samples; }
  // The samples scaled so the loudest is `peak` (silence stays silent).
  std::vector<float> Normalised(float peak) &&;

 private:
  std::vector<float> m_Samples;
  bool m_Wrap = false;
};

}  // namespace engine::synth
