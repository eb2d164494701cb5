#include "scenes/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <mutex>

#include "audio/Synth.h"
#include "engine/Log.h"

namespace scenes {

namespace {

using engine::synth::Buffer;
using engine::synth::kTwoPi;
using engine::synth::Midi;
using engine::synth::Noise;
using engine::synth::Wave;
constexpr int kRate = engine::synth::kFrequency;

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
  for (std::size_t i = 0; i < b.samples().size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    b.samples()[i] *= static_cast<float>(0.75 + 0.25 * std::sin(kTwoPi * throb * t));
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

// Every clip asked for so far, made or being made (by whoever asked first: the frame loop or the
// background maker).
struct Bank {
  std::mutex mutex;
  std::map<std::string, std::shared_future<engine::AudioClipPtr>, std::less<>> clips;
};

Bank& TheBank() {
  static Bank bank;
  return bank;
}

}  // namespace

engine::AudioClipPtr GameSounds::Make(std::string_view name) {
  Bank& bank = TheBank();
  std::shared_future<engine::AudioClipPtr> clip;
  std::promise<engine::AudioClipPtr> made;
  Recipe recipe = nullptr;
  {
    std::lock_guard lock(bank.mutex);
    if (auto it = bank.clips.find(name); it != bank.clips.end()) {
      clip = it->second;
    } else if (auto r = Recipes().find(name); r != Recipes().end()) {
      recipe = r->second;
      clip = made.get_future().share();
      bank.clips.emplace(std::string(name), clip);
    } else {
      std::string known;
      for (const std::string& n : Names()) known += (known.empty() ? "" : ", ") + n;
      engine::Log::Error("GameSounds: no sound named '" + std::string(name) + "' (known: " + known + ").");
      return nullptr;
    }
  }
  // Made outside the lock, so a clip being made never holds up one that is ready.
  if (recipe)
    made.set_value(engine::AudioClip::FromSamples(std::string(name), recipe(), engine::synth::kFrequency, 1));
  return clip.get();
}

namespace {

// The bank file: the magic and version, the number of clips, then per clip its name (length and
// bytes), frequency, channels, the form of its samples (kFloat32, or kPcm16: 16-bit, as steps from
// sample to sample, see SaveBank), the sample count and the samples; little-endian as written on this machine, read back only by the build that wrote
// it. A bank may hold some of the clips only: the others are synthesised as without a bank.
constexpr char kBankMagic[8] = {'V', 'R', 'S', 'B', 'A', 'N', 'K', '2'};
constexpr std::uint8_t kFloat32 = 0;
constexpr std::uint8_t kPcm16 = 1;

template <class T>
void Put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <class T>
bool Take(const std::string& in, std::size_t& at, T& v) {
  if (in.size() - at < sizeof v) return false;
  std::memcpy(&v, in.data() + at, sizeof v);
  at += sizeof v;
  return true;
}

bool IsMusic(const std::string& name) { return name.rfind("music", 0) == 0; }

}  // namespace

bool GameSounds::SaveBank(const std::string& path, std::string* error, SoundBankForm form) {
  std::vector<std::string> names;
  for (const std::string& name : Names()) {
    if (form.music || !IsMusic(name)) names.push_back(name);
  }
  std::string out(kBankMagic, sizeof kBankMagic);
  Put(out, static_cast<std::uint32_t>(names.size()));
  for (const std::string& name : names) {
    const engine::AudioClipPtr clip = Make(name);
    const std::vector<float>& samples = clip->samples();
    Put(out, static_cast<std::uint32_t>(name.size()));
    out += name;
    Put(out, static_cast<std::int32_t>(clip->frequency()));
    Put(out, static_cast<std::int32_t>(clip->channels()));
    Put(out, form.pcm16 ? kPcm16 : kFloat32);
    Put(out, static_cast<std::uint64_t>(samples.size()));
    if (form.pcm16) {
      // Each sample as its difference from the one before, the high bytes of the clip first and
      // the low bytes after: a smooth sound then compresses to about two thirds of plain 16-bit
      // samples (the page is sent compressed).
      std::string high, low;
      std::uint16_t last = 0;
      for (float v : samples) {
        const auto q = static_cast<std::uint16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        const auto step = static_cast<std::uint16_t>(q - last);
        last = q;
        high += static_cast<char>(step >> 8);
        low += static_cast<char>(step & 0xff);
      }
      out += high;
      out += low;
    } else {
      out.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float));
    }
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  file.close();
  if (!file) {
    if (error) *error = "cannot write the sound bank '" + path + "'";
    return false;
  }
  return true;
}

std::optional<std::vector<engine::AudioClipPtr>> GameSounds::ReadBank(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::vector<engine::AudioClipPtr>> {
    if (error) *error = "sound bank '" + path + "': " + why;
    return std::nullopt;
  };
  std::ifstream file(path, std::ios::binary);
  if (!file) return fail("cannot be read");
  // Read in one go (7 MB: a character at a time cost more than the rest of the loading).
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  file.seekg(0, std::ios::beg);
  if (!file || size < 0) return fail("cannot be read");
  std::string in(static_cast<std::size_t>(size), '\0');
  if (!file.read(in.data(), size)) return fail("cannot be read");
  if (in.size() < sizeof kBankMagic || in.compare(0, sizeof kBankMagic, kBankMagic, sizeof kBankMagic) != 0)
    return fail("not a sound bank of this version");
  std::size_t at = sizeof kBankMagic;
  std::uint32_t count = 0;
  if (!Take(in, at, count) || count > Names().size()) return fail("holds other sounds than this game's");
  std::vector<engine::AudioClipPtr> clips;
  for (std::uint32_t k = 0; k < count; ++k) {
    std::uint32_t length = 0;
    std::int32_t frequency = 0, channels = 0;
    std::uint8_t form = 0;
    std::uint64_t samples = 0;
    if (!Take(in, at, length) || in.size() - at < length) return fail("cut short");
    std::string name = in.substr(at, length);
    at += length;
    if (!Take(in, at, frequency) || !Take(in, at, channels) || !Take(in, at, form) || !Take(in, at, samples))
      return fail("cut short");
    if (Recipes().find(name) == Recipes().end()) return fail("holds an unknown sound '" + name + "'");
    for (const engine::AudioClipPtr& c : clips) {
      if (c->name() == name) return fail("holds '" + name + "' twice");
    }
    if (frequency != engine::synth::kFrequency || channels != 1 || (form != kFloat32 && form != kPcm16))
      return fail("damaged at '" + name + "'");
    const std::size_t width = form == kPcm16 ? sizeof(std::int16_t) : sizeof(float);
    if (samples > (in.size() - at) / width) return fail("cut short");
    std::vector<float> data(static_cast<std::size_t>(samples));
    if (form == kPcm16) {
      const auto* high = reinterpret_cast<const unsigned char*>(in.data() + at);
      const unsigned char* low = high + data.size();
      std::uint16_t q = 0;
      for (std::size_t i = 0; i < data.size(); ++i) {
        q = static_cast<std::uint16_t>(q + ((high[i] << 8) | low[i]));
        data[i] = std::max(-1.0f, static_cast<float>(static_cast<std::int16_t>(q)) / 32767.0f);
      }
      at += data.size() * 2;
    } else {
      std::memcpy(data.data(), in.data() + at, data.size() * sizeof(float));
      at += data.size() * sizeof(float);
      for (float v : data)
        if (!std::isfinite(v) || v < -1.0f || v > 1.0f) return fail("damaged at '" + name + "'");
    }
    clips.push_back(engine::AudioClip::FromSamples(name, std::move(data), frequency, channels));
  }
  if (at != in.size()) return fail("has bytes past its last sound");
  return clips;
}

bool GameSounds::LoadBank(const std::string& path, std::string* error) {
  std::optional<std::vector<engine::AudioClipPtr>> clips = ReadBank(path, error);
  if (!clips) return false;
  Bank& bank = TheBank();
  std::lock_guard lock(bank.mutex);
  for (engine::AudioClipPtr& clip : *clips) {
    const std::string name = clip->name();
    if (bank.clips.count(name)) continue;  // made already: the synthesiser's own samples
    std::promise<engine::AudioClipPtr> ready;
    ready.set_value(std::move(clip));
    bank.clips.emplace(name, ready.get_future().share());
  }
  return true;
}

const std::vector<std::string>& GameSounds::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (auto& [k, v] : Recipes()) n.push_back(k);
    return n;
  }();
  return names;
}

int GameSounds::MusicCount() { return static_cast<int>(std::size(kSongs)); }

engine::AudioClipPtr GameSounds::Music(int index) {
  int n = MusicCount();
  int i = ((index % n) + n) % n;
  return Make("music" + std::to_string(i + 1));
}

}  // namespace scenes
