#include "levels/SplashScreen.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "graphics/Graphics.h"
#include "monetization/AdsFront.h"
#include "levels/Scenes.h"
#include "scene/SceneManager.h"
#include "tween/Tween.h"

namespace Vorning {

void SplashScreen::Start() {
  if (!m_LoadingProgressEventSO) {
    engine::Log::Error(
        "SplashScreen on '" + gameObject().name() +
        "' has no loading progress channel (m_LoadingProgressEventSO); the bar will not move.");
  }
  StartRoutine(Run());
}

void SplashScreen::HideBanner() {
  AdsFront* ads = AdsFront::Instance();
  if (!ads) return;
  switch (ads->bannerType()) {
    case 2: ads->HideCollapsibleBannerAdmob(); break;
    case 1: ads->HideBannerAdmob(); break;
    case 0: ads->HideBanner(); break;
    default: break;
  }
}

void SplashScreen::Raise(float progress) {
  if (FloatEventChannelSO* channel = m_LoadingProgressEventSO.Get()) channel->RaiseEvent(progress);
}

engine::Routine SplashScreen::Run() {
  HideBanner();
  engine::Graphics& graphics = engine::Graphics::Of(world());
  graphics.RequestWarmUp();
  co_await engine::WaitForSeconds{isStartingGame ? 1.0f : 0.0f};

  std::shared_ptr<engine::AsyncOperation> load =
      engine::SceneManager::LoadSceneAsync(SceneName(Scenes::GamePlay));
  if (!load) co_return;  // the scene loader has said why
  load->allowSceneActivation = false;

  while (!load->isDone) {
    Raise(load->progress * 0.5f);
    if (load->progress < 0.9f) {
      co_await engine::NextFrame{};
      continue;
    }
    // The renderer's warm-up finishes before the scene comes in (its frames would stall on each
    // draw state it has not made yet), for kWarmUpWaitSeconds at most.
    for (float waited = 0.0f; world().rendering() && graphics.warmUpLeft() > 0 && waited < kWarmUpWaitSeconds;
         waited += engine::Time::unscaledDeltaTime()) {
      co_await engine::NextFrame{};
    }
    // The final fill. It needs nothing of this component: the channel is an asset and the load is
    // shared, so the tween runs to the end even if the splash object is removed meanwhile.
    const float duration = isStartingGame ? m_Delay : m_2ndTimeDelay;
    auto shown = std::make_shared<float>(load->progress * 0.5f);
    engine::Ref<FloatEventChannelSO> channel = m_LoadingProgressEventSO;
    engine::Tweens::To([shown] { return *shown; },
                       [shown, channel](float v) {
                         *shown = v;
                         if (FloatEventChannelSO* c = channel.Get()) c->RaiseEvent(v);
                       },
                       1.0f, duration)
        .OnComplete([load] { load->allowSceneActivation = true; });
    isStartingGame = false;
    co_return;
  }
}

}  // namespace Vorning
