// Build step: makes the game's sounds and writes the bank the game loads instead of synthesising
// them at start-up (scenes/ContentMaker.h). Usage: vorning_sound_bank [--no-music] [--16-bit] FILE
// (the desktop build's bank holds every sound as made; the browser's page ships the effects alone,
// as 16-bit samples: see scenes::SoundBankForm).
#include <cstdio>
#include <string>
#include <string_view>

#include "scenes/GameSounds.h"

int main(int argc, char** argv) {
  scenes::SoundBankForm form;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--no-music") {
      form.music = false;
    } else if (arg == "--16-bit") {
      form.pcm16 = true;
    } else if (!file && !arg.starts_with("-")) {
      file = argv[i];
    } else {
      file = nullptr;
      break;
    }
  }
  if (!file) {
    std::fprintf(stderr, "usage: vorning_sound_bank [--no-music] [--16-bit] FILE\n");
    return 2;
  }
  std::string error;
  if (!scenes::GameSounds::SaveBank(file, &error, form)) {
    std::fprintf(stderr, "vorning_sound_bank: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
