// The SDL2 sound device. SDL calls Fill on its own thread; the game thread only swaps in the
// newest snapshot under a mutex the callback holds for a swap at most (and only tries to take).

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "audio/AudioDevice.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Runs `f` with standard error going to a temporary file, then hands each line written there to
// the log at the debug level. The sound libraries under SDL (ALSA's above all) print their own
// complaints straight to standard error while a device is looked for: eight lines when there is
// none, which the player has no use for (the game says once that it plays silently).
template <class F>
auto WithLibraryNoiseAsDebug(F&& f) {
  std::fflush(stderr);
  std::FILE* noise = std::tmpfile();
  const int saved = noise ? dup(STDERR_FILENO) : -1;
  if (saved < 0) {
    if (noise) std::fclose(noise);
    return f();
  }
  dup2(fileno(noise), STDERR_FILENO);
  auto result = f();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::rewind(noise);
  char buffer[1024];
  while (std::fgets(buffer, sizeof buffer, noise)) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) Log::Debug("Audio device: " + line);
  }
  std::fclose(noise);
  return result;
}

class SdlAudioDevice : public AudioDevice {
 public:
  explicit SdlAudioDevice(int frequency) : m_Mixer(frequency) {}
  ~SdlAudioDevice() override {
    if (m_Id != 0) SDL_CloseAudioDevice(m_Id);  // waits for a running callback
    if (m_OwnsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const char* name() const override { return "sdl"; }
  bool audible() const override { return true; }
  void Publish(MixSnapshot snapshot) override {
    {
      std::lock_guard lock(m_Lock);
      std::swap(m_Pending, snapshot);
      m_HasPending = true;
    }
    // `snapshot` now holds what the callback handed back; it is freed here, on the game thread.
  }

  void Start() { SDL_PauseAudioDevice(m_Id, 0); }

  static void Fill(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    {
      std::unique_lock lock(self->m_Lock, std::try_to_lock);
      if (lock.owns_lock() && self->m_HasPending) {
        self->m_Mixer.Take(self->m_Pending);
        self->m_HasPending = false;
      }
    }
    self->m_Mixer.Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
  }

  SDL_AudioDeviceID m_Id = 0;
  bool m_OwnsSubsystem = false;

 private:
  Mixer m_Mixer;
  std::mutex m_Lock;
  MixSnapshot m_Pending;
  bool m_HasPending = false;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string* error) {
  bool owns = false;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (WithLibraryNoiseAsDebug([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }) != 0) {
      if (error) *error = SDL_GetError();
      return nullptr;
    }
    owns = true;
  }
  // The device object must exist before SDL may call back into it.
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &SdlAudioDevice::Fill;
  auto device = std::make_unique<SdlAudioDevice>(want.freq);
  want.userdata = device.get();
  SDL_AudioSpec have{};
  SDL_AudioDeviceID id =
      WithLibraryNoiseAsDebug([&] { return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0); });
  if (id == 0) {
    if (error) *error = SDL_GetError();
    if (owns) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // No changes allowed: SDL converts to the card's format, so we mix at what we asked for.
  device->m_Id = id;
  device->m_OwnsSubsystem = owns;
  device->Start();
  return device;
}

}  // namespace engine
