#pragma once
// The paint jobs the results' unlock card works towards: one per shape, each taking a few
// showings of the card. "GET IT" at an unlock gives the player's racer that paint for good (kept
// in the preferences store under "Skin_" + the shape's member name, 1 = owned); "No thanks" leaves
// it. The racer and the start screen's preview are painted with it from the next build on.

#include <optional>
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "race/Shapes.h"

namespace scenes {

struct Skin {
  Shapes shape;
  const char* name;   // as the unlock card shows it
  int showings;       // showings of the card that unlock it
  engine::Color colour;
};

// The rewards in unlock order.
const std::vector<Skin>& Skins();

// "Skin_" + the member name of `shape`.
std::string SkinKey(Shapes shape);

// The paint the player owns for `shape`, if any.
std::optional<engine::Color> OwnedSkinColour(Shapes shape);

// Gives the player the skin at `index` of Skins(); an index out of the list does nothing.
void GrantSkin(int index);

}  // namespace scenes
