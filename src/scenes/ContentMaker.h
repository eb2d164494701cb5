#pragma once
// What the game paints and synthesises for itself, made ahead on a thread of its own: the shape
// buttons' icons (ShapeIcons.h), then every sound (GameSounds.h: the short effects first, then the
// music). The splash starts it, so the game scene finds them made; what the frame loop asks for
// while the maker is still at it is waited for, and only that. The sounds come from the bank the
// build writes beside the executable (kSoundBankFile) when it is there and right; a damaged one is
// a warning, and the maker synthesises them instead.

namespace scenes {

inline constexpr const char* kSoundBankFile = "vorning-sounds.bin";

// Starts the maker once per process; later calls do nothing. At exit it stops after the piece it
// is making.
void MakeContentInBackground();

}  // namespace scenes
