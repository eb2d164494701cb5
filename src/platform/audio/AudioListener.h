#pragma once
// The listener: the master volume of everything heard and a global pause. Process-wide, read by
// the audio system when it hands the frame's sounds to the device. Changing it never changes a
// source's own volume.

namespace engine {

class AudioListener {
 public:
  // 0 (silent) to 1; values outside are clamped.
  static float volume();
  static void SetVolume(float volume);
  // While paused no source advances and nothing is heard; sources keep their state.
  static bool pause();
  static void SetPause(bool paused);
};

}  // namespace engine
