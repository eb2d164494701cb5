#pragma once
// The game's sounds, made by the platform's synthesiser (audio/Synth.h) from the recipes here, so
// the game has sound without shipping recordings. Every clip is made once, on first request, and
// shared afterwards; the same samples on every machine. The splash has them made off the frame
// loop (ContentMaker.h), so the loop waits for the synthesiser only when it asks for a clip before
// the maker got to it (then for that clip alone).
//
//   auto click = scenes::GameSounds::Make("click");
//   source.PlayOneShot(click);
//
// Names: "click" (buttons), "tick" (the shape reveal), "pop" (a shape switch, a balloon),
// "whistle" (level crossing), "train", "engine" and "engine_heavy" (loopable hums; set the
// source's pitch to follow the vehicle), "splash", "coin", "whoosh" (panels), "jingle" (finish),
// "music1" to "music4" (cheerful loops, one per level, exactly loopable).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioClip.h"

namespace scenes {

// What a bank file holds: by default every clip as the synthesiser made it (32-bit floats, what
// the desktop build writes beside the executable). The browser's page ships a smaller one: the
// effects as 16-bit samples (a quarter of the size; a difference of 1/65534 at most, far below
// hearing), the music made on the content thread as without a bank.
struct SoundBankForm {
  bool music = true;   // the music loops too
  bool pcm16 = false;  // 16-bit samples
};

class GameSounds {
 public:
  // The shared clip of that name; nullptr (and an error naming the known ones) for other names.
  // Safe to call from any thread; a clip being made by another thread is waited for.
  static engine::AudioClipPtr Make(std::string_view name);

  static const std::vector<std::string>& Names();

  // The bank as a file: the clips made now (all of them first), so a run can load them instead of
  // synthesising them. False with `error` set when the file cannot be written.
  static bool SaveBank(const std::string& path, std::string* error = nullptr, SoundBankForm form = {});
  // The clips of a file SaveBank wrote, without taking them; nullopt with `error` set when the
  // file is missing, from another version of the game's sounds (an unknown name, one twice), or
  // damaged.
  static std::optional<std::vector<engine::AudioClipPtr>> ReadBank(const std::string& path,
                                                                   std::string* error = nullptr);
  // Takes the clips of a bank file into the bank (those not made yet). False with `error` set,
  // and nothing taken, when ReadBank refuses the file.
  static bool LoadBank(const std::string& path, std::string* error = nullptr);

  // Music loops in order ("music1", ...); a level picks loop `index % MusicCount()`.
  static int MusicCount();
  static engine::AudioClipPtr Music(int index);
};

}  // namespace scenes
