/*
 * Lists the paint rewards and records in the preferences which of them the player owns. GrantSkin
 * writes the key that OwnedSkinColour reads, both through SkinKey.
 */
#include "scenes/Skins.h"

#include "prefs/Prefs.h"

namespace scenes {

const std::vector<Skin>& Skins() {
  static const std::vector<Skin> skins = {
      {Shapes::Car, "GOLD CAR", 3, engine::Color::FromHex("#FFE14D")},
      {Shapes::Boat, "SPEED BOAT", 4, engine::Color::FromHex("#F4F6FA")},
      {Shapes::Tank, "DESERT TANK", 4, engine::Color::FromHex("#C9A66B")},
      {Shapes::AirPlane, "CANDY BALLOON", 5, engine::Color::FromHex("#FF6FB5")},
  };
  return skins;
}

std::string SkinKey(Shapes shape) { return "Skin_" + std::string(ShapeName(shape)); }

std::optional<engine::Color> OwnedSkinColour(Shapes shape) {
  // Only a stored 1 counts as owned; a missing key reads as 0. An owned shape without an entry in
  // the list still gives no colour.
  if (engine::Prefs::GetInt(SkinKey(shape), 0) != 1) return std::nullopt;
  for (const Skin& s : Skins()) {
    if (s.shape == shape) return s.colour;
  }
  return std::nullopt;
}

void GrantSkin(int index) {
  const auto& skins = Skins();
  if (index < 0 || index >= static_cast<int>(skins.size())) return;
  engine::Prefs::SetInt(SkinKey(skins[static_cast<std::size_t>(index)].shape), 1);
}

}  // namespace scenes
