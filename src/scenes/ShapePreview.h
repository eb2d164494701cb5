#pragma once
// The shape preview of the race screen: a card at the top right ("Canvas/ShapePreview") whose
// buttons ("Canvas/ShapePreview/Shapes/Shape0" ...) show the shapes the level played offers, and a
// small 3D view ("Canvas/ShapePreview/View") that shows the tapped shape's model turning on a
// stage far below the track. It greets every level from its start and goes when its cross
// ("Canvas/ShapePreview/Close") is tapped, the race starts (PLAY on the start screen) or the level
// is complete.
//
// It is the asset-driven shape switcher at work: VornerBtns on the buttons raises the tapped
// ShapeSO on "PreviewShape", Vorner on the stage shows its model. Both read the progress asset
// "GameProgress" (one LevelSO per level of the game data, in order, with a ShapeSO per offered
// shape); the preview keeps its stored level ("GameProgressSO_LEVEL") on the level the game scene's
// level manager plays. The view draws only while nothing covers it (a panel, the pause) and is a
// camera of its own (an inset camera).

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "scenes/GameData.h"

namespace engine {
class Button;
class Camera;
class RectTransform;
}  // namespace engine

namespace Vorning {
class GameProgressSO;
class ShapeEventChannelSO;
class VoidEventChannelSO;
class Vorner;
class VornerBtns;
}  // namespace Vorning

namespace scenes {

// "GameProgress" and its level and shape assets for `data`, filled in again on each call (the
// assets outlive the scenes; `vorning level try` plays other game data).
Vorning::GameProgressSO& PreviewProgress(const GameData& data);

struct ShapePreviewObjects {
  engine::GameObject* card = nullptr;
  Vorning::Vorner* stage = nullptr;
  Vorning::VornerBtns* buttons = nullptr;
  engine::Camera* camera = nullptr;
};

// Builds the card on `canvas` and the stage into `world`, after the scene's level manager (it
// takes the manager's level when it comes to life); hidden on `levelComplete`.
ShapePreviewObjects BuildShapePreview(engine::World& world, const GameData& data, engine::Transform& canvas,
                                      Vorning::VoidEventChannelSO* levelComplete);

// Keeps an inset camera on the screen rect of a UI object: drawn there while the object shows and
// is the top-most thing at its centre, not drawn otherwise. After every frame tick, while the world
// is drawn (a headless run leaves the camera as it is).
class InsetView : public engine::Component {
 public:
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::RectTransform> view;

  void LateUpdate() override;
};

// Brings the preview to the level played, when it comes to life (after the level manager has
// picked it): stores that level as the progress asset's current one (only when it differs), keeps
// as many buttons as the level offers shapes (the others hidden) and then shows the card, which is
// built hidden so that its buttons read the level only now. After the first frame tick it raises
// the level's first shape, so the view opens on it.
class ShapePreviewLevel : public engine::Component {
 public:
  engine::Ref<Vorning::GameProgressSO> progress;
  engine::Ref<Vorning::VornerBtns> buttons;
  engine::Ref<Vorning::ShapeEventChannelSO> channel;
  engine::Ref<engine::GameObject> card;

  void Awake() override;
  void LateUpdate() override;

 private:
  bool m_Opened = false;
};

}  // namespace scenes
