// Vorning Racer: the executable. For now it runs the engine's frame loop on an empty world.

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Engine.h"

int main(int argc, char** argv) {
  double seconds = 1.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("vorning %s\n", VORNING_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--max-seconds") == 0 && i + 1 < argc) seconds = std::stod(argv[++i]);
  }
  engine::World world;
  world.RunFor(seconds);
  engine::Log::Info("Empty frame loop ran " + std::to_string(world.time().frameCount) + " frames.");
  return 0;
}
