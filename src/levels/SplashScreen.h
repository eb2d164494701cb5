#pragma once
// The splash: loads "GamePlay" in the background while a loading bar fills, and lets it in when
// the bar is full. The run starts at the component's first frame (Start) and uses game time:
//   1. with an ads front, hide the banner of its bannerType (2 collapsible, 1 mediation, 0 direct;
//      any other value hides nothing); ask the renderer for its warm-up of the draw states the
//      race uses (Graphics::RequestWarmUp: a few each frame, while the bar shows);
//   2. wait 1 s on the first run since the game started, else one frame;
//   3. start loading "GamePlay" in the background, its activation held back;
//   4. every frame until the load is done: raise the load progress x 0.5 on
//      m_LoadingProgressEventSO (at most 0.45 while held back); while the progress is below 0.9,
//      wait a frame and repeat; once it is, wait frames while the window's renderer still has
//      warm-up left (kWarmUpWaitSeconds at most; never in a world that is not drawn);
//   5. then tween the bar from there to 1 over m_Delay (first run) or m_2ndTimeDelay (later runs)
//      with the default ease, raising every tweened value, and let the scene in when the tween
//      completes; isStartingGame turns false. The routine ends; the tween carries on by itself,
//      so the scene still comes in if the splash object goes first.
// A time scale of 0 holds the splash (the waits and the tween are on game time).

#include "core/EventChannels.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace Vorning {

class SplashScreen : public engine::Component {
 public:
  // Designer.
  engine::Ref<FloatEventChannelSO> m_LoadingProgressEventSO;  // cached, for the loading bar
  float m_Delay = 0.0f;                                       // seconds: final fill, first run
  float m_2ndTimeDelay = 0.2f;                                // seconds: final fill, later runs

  // True from process start until the first splash run hands over to its final fill.
  static inline bool isStartingGame = true;
  // The longest the splash waits for the renderer's warm-up (unscaled seconds).
  static constexpr float kWarmUpWaitSeconds = 3.0f;

  void Start() override;

 private:
  engine::Routine Run();
  void HideBanner();
  void Raise(float progress);
};

}  // namespace Vorning
