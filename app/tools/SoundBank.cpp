// Build step: makes every game sound and writes the bank the game loads instead of synthesising
// them at start-up (scenes/ContentMaker.h). Usage: vorning_sound_bank FILE
#include <cstdio>
#include <string>

#include "scenes/GameSounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorning_sound_bank FILE\n");
    return 2;
  }
  std::string error;
  if (!scenes::GameSounds::SaveBank(argv[1], &error)) {
    std::fprintf(stderr, "vorning_sound_bank: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
