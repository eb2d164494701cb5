/*
 * Scrolls a material's texture by an accumulated value: 0.5 with multiplier (1, 2) gives offset
 * (0.5, 1).
 */
#include "race/MaterialOffSetAnim.h"

#include <cmath>

#include "engine/Time.h"

void MaterialOffSetAnim::Update() {
  currVal = std::fmod(currVal + m_Speed * engine::Time::deltaTime(), kMaxValue);
  if (engine::Material* mat = m_Mat.get()) {
    mat->SetTextureOffset(m_PropertyName, {currVal * m_Multiplier.x, currVal * m_Multiplier.y});
  }
}
