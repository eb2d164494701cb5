#pragma once
// Game time (slowed or stopped by the time scale), real time (never), the physics tick interval,
// the frame count and the target frame rate. Clocks decide how much real time a frame covers.

#include <chrono>
#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0.0;            // scaled seconds since start-up
  double unscaledTime = 0.0;    // real seconds since start-up
  double fixedTime = 0.0;       // scaled time up to which physics ticks have run
  float deltaTime = 0.0f;       // scaled seconds of this frame (the tick interval inside a tick)
  float frameDeltaTime = 0.0f;  // scaled seconds of this frame, also inside a tick
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // catch-up cap on the scaled time of one frame
  std::int64_t frameCount = 0;
  int targetFrameRate = -1;  // -1: as fast as the display allows (60 on the manual clock)
  bool inPhysicsTick = false;
};

// Reads and sets the time of the current world. Game code uses these.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static double time();
  static double unscaledTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static std::int64_t frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

// How much real time passes per frame.
class Clock {
 public:
  virtual ~Clock() = default;
  // Real seconds since the previous call (0 on the first call of a real clock).
  virtual double NextFrame(int targetFrameRate) = 0;
};

// Tests and headless runs: every frame covers exactly 1 / target frame rate (60 when unset), or a
// fixed step when one is given. Runs as fast as the CPU allows and repeats to the bit.
class ManualClock : public Clock {
 public:
  ManualClock() = default;
  explicit ManualClock(double fixedStep) : m_FixedStep(fixedStep) {}
  double NextFrame(int targetFrameRate) override;
  void SetStep(double seconds) { m_FixedStep = seconds; }

 private:
  double m_FixedStep = 0.0;
};

// The window's clock: wall time between frames; waits to honour a target frame rate.
class RealClock : public Clock {
 public:
  double NextFrame(int targetFrameRate) override;

 private:
  bool m_Started = false;
  std::chrono::steady_clock::time_point m_Last;
};

}  // namespace engine
