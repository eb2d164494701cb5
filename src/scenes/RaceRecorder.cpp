/*
 * Builds one level result from channel events and from watching the player on each frame. The
 * event handlers only store values; Update notes the start, the shapes and the give-up limit, and
 * LateUpdate hands a completed result to the play session. The flags are not cleared here, so one
 * recorder serves one level.
 */
#include "scenes/RaceRecorder.h"

#include "engine/Time.h"
#include "race/PlayerController.h"
#include "scenes/PlaySession.h"

namespace scenes {

void RaceRecorder::OnEnable() {
  if (m_LevelTitle) m_LevelTitle->Subscribe({this, &RaceRecorder::OnTitle});
  if (m_PlayerPosTxt) {
    m_Subscribing = true;
    m_PlayerPosTxt->Subscribe({this, &RaceRecorder::OnPlace});
    m_Subscribing = false;
  }
  if (m_OnLevelComplete)
    m_OnLevelComplete->OnEventRaised += Vorning::Handler<>(this, &RaceRecorder::OnLevelComplete);
}

void RaceRecorder::OnDisable() {
  if (m_LevelTitle) m_LevelTitle->Unsubscribe({this, &RaceRecorder::OnTitle});
  if (m_PlayerPosTxt) {
    m_Subscribing = true;
    m_PlayerPosTxt->Unsubscribe({this, &RaceRecorder::OnPlace});
    m_Subscribing = false;
  }
  if (m_OnLevelComplete)
    m_OnLevelComplete->OnEventRaised -= Vorning::Handler<>(this, &RaceRecorder::OnLevelComplete);
}

void RaceRecorder::OnTitle(std::string title) { m_Title = std::move(title); }

void RaceRecorder::OnPlace(std::string place) {
  if (m_Subscribing || m_Recorded) return;
  m_Place = std::move(place);
}

void RaceRecorder::OnLevelComplete() {
  // The first raise fixes the finish time; a raise after giving up is ignored too.
  if (m_Completed) return;
  m_Completed = true;
  m_FinishTime = engine::Time::time();
}

void RaceRecorder::Update() {
  const PlayerController* p = player.Get();
  if (!p || m_Completed) return;
  const double now = engine::Time::time();
  if (m_FirstTick < 0.0) m_FirstTick = now;
  if (!m_Started && !p->isGamePaused) {
    m_Started = true;
    m_StartTime = now;
  }
  // Compares with the last entry only: car, boat, car gives three entries, while staying a car
  // adds none.
  if (m_Started && (m_Shapes.empty() || m_Shapes.back() != p->currentShape))
    m_Shapes.push_back(p->currentShape);

  const std::optional<double> limit = PlaySession::giveUpAfter();
  const double running = now - (m_Started ? m_StartTime : m_FirstTick);
  // The small margin keeps rounding in the subtraction from delaying the end by a frame.
  if (limit && running + 1e-9 >= *limit) {
    // Setting both flags keeps LateUpdate from recording the same level again.
    m_Completed = m_Recorded = true;
    PlaySession::GiveUp(LevelResult{m_Title, std::string(1, '-'), running, m_Shapes, false});
  }
}

void RaceRecorder::LateUpdate() {
  if (!m_Completed || m_Recorded) return;
  m_Recorded = true;
  LevelResult result;
  result.title = m_Title;
  result.place = m_Place.empty() ? "-" : m_Place;
  result.seconds = m_Started ? m_FinishTime - m_StartTime : 0.0;
  result.shapes = m_Shapes;
  PlaySession::Record(std::move(result));
}

}  // namespace scenes
