/*
 * Freezes and thaws the game on the application's pause notifications, with m_Frozen pairing each
 * saved state with one restore.
 */
#include "race/GamePause.h"

#include "engine/Time.h"
#include "race/PlayerController.h"

void GamePause::OnApplicationPause(bool paused) {
  if (paused) {
    // A pause taken here never sets m_Frozen, so the matching resume falls through Thaw without
    // effect.
    if (takesPause && takesPause()) return;
    Freeze();
  } else {
    Thaw();
  }
}

void GamePause::OnDisable() {
  if (!m_Frozen) return;
  engine::Time::SetTimeScale(m_TimeScale);
  m_Frozen = false;
}

void GamePause::Freeze() {
  // A second pause would otherwise save the zero time scale and the raised flag as the state to
  // restore.
  if (m_Frozen) return;
  m_Frozen = true;
  m_TimeScale = engine::Time::timeScale();
  engine::Time::SetTimeScale(0.0f);
  if (PlayerController* p = player.Get()) {
    m_PlayerPaused = p->isGamePaused;
    p->isGamePaused = true;
  }
  if (engine::GameObject* o = overlay.Get()) {
    o->transform().SetAsLastSibling();  // over whatever screen is up (the start screen's cards too)
    o->SetActive(true);
  }
}

void GamePause::Thaw() {
  if (!m_Frozen) return;
  m_Frozen = false;
  engine::Time::SetTimeScale(m_TimeScale);
  if (PlayerController* p = player.Get()) p->isGamePaused = m_PlayerPaused;
  if (engine::GameObject* o = overlay.Get()) o->SetActive(false);
}
