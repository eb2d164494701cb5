#include "audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

namespace {

constexpr int kRate = kFrequency;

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

}  // namespace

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

Buffer::Buffer(double seconds, bool loop)
    : m_Samples(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f), m_Wrap(loop) {}

void Buffer::Add(long i, double v) {
  const long n = static_cast<long>(m_Samples.size());
  if (m_Wrap) {
    i %= n;
    if (i < 0) i += n;
  } else if (i < 0 || i >= n) {
    return;
  }
  m_Samples[static_cast<std::size_t>(i)] += static_cast<float>(v);
}

void Buffer::Note(double start, double dur, Wave w, double freq, double amp, double attack, double decay,
                  const std::function<double(double)>& sweep) {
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

void Buffer::Hiss(double start, double dur, double amp, double attack, double decay, Noise& rng,
                  const std::function<double(double)>& cutoff, bool high) {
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

std::vector<float> Buffer::Normalised(float peak) && {
  float m = 0.0f;
  for (float v : m_Samples) m = std::max(m, std::abs(v));
  if (m > 0.0f) {
    for (float& v : m_Samples) v *= peak / m;
  }
  return std::move(m_Samples);
}

}  // namespace engine::synth
