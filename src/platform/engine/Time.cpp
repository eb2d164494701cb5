/*
 * Gives game code access to the current world's time state and measures how much real time a frame
 * covers. The setters change that same state, so a new value is seen by the next reader. The
 * manual clock computes its answer from settings alone, while the real one measures and may sleep.
 */
#include "engine/Time.h"

#include <thread>

#include "engine/World.h"

namespace engine {

float Time::deltaTime() { return World::Current().time().deltaTime; }
float Time::unscaledDeltaTime() { return World::Current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return World::Current().time().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float s) {
  // Zero or negative intervals are ignored and the old one stays.
  if (s > 0.0f) World::Current().time().fixedDeltaTime = s;
}
double Time::time() { return World::Current().time().time; }
double Time::unscaledTime() { return World::Current().time().unscaledTime; }
float Time::timeScale() { return World::Current().time().timeScale; }
void Time::SetTimeScale(float scale) { World::Current().time().timeScale = scale < 0.0f ? 0.0f : scale; }
std::int64_t Time::frameCount() { return World::Current().time().frameCount; }
int Time::targetFrameRate() { return World::Current().time().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { World::Current().time().targetFrameRate = fps; }

double ManualClock::NextFrame(int targetFrameRate) {
  // A positive fixed step wins over the target rate. Without one, a target of 50 gives 0.02 s and
  // an unset target of -1 gives 1/60 s.
  if (m_FixedStep > 0.0) return m_FixedStep;
  return 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60);
}

double RealClock::NextFrame(int targetFrameRate) {
  using namespace std::chrono;
  auto now = steady_clock::now();
  if (!m_Started) {
    m_Started = true;
    m_Last = now;
    return 0.0;
  }
  if (targetFrameRate > 0) {
    auto frame = duration_cast<steady_clock::duration>(duration<double>(1.0 / targetFrameRate));
    // At a target of 50 a frame lasts 20 ms: if the last one was at 100 ms and it is now 112, this
    // sleeps until 120. A late frame does not sleep.
    auto due = m_Last + frame;
    if (now < due) {
      std::this_thread::sleep_until(due);
      // Sleeping may overrun, so the clock is read again and the returned time includes the
      // overrun.
      now = steady_clock::now();
    }
  }
  double dt = duration<double>(now - m_Last).count();
  m_Last = now;
  return dt;
}

}  // namespace engine
