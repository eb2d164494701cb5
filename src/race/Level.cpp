/*
 * Copies the level's shapes and index into the shape buttons on enable, as plain ints.
 */
#include "race/Level.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "race/VornButtons.h"

void Level::OnEnable() {
  VornButtons* buttons = vornButtons.Get();
  if (!buttons) {
    engine::Log::Error("Level '" + gameObject().name() + "': no shape buttons set; its shapes reach nobody.");
    // Without buttons there is nowhere to write, so the level stays enabled but hands nothing
    // over.
    return;
  }
  buttons->Shape1Index = static_cast<int>(Shape1Index);
  buttons->Shape2Index = static_cast<int>(Shape2Index);
  buttons->Shape3Index = static_cast<int>(Shape3Index);
  buttons->levelIdx = levelIdx;
}
