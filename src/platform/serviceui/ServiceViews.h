#pragma once
// How the offline outside services look in the window: one screen-space canvas "ServiceCanvas",
// above every other canvas and kept across scene loads, that shows
//
//   Banners/Banner0..   the banners and MRECs being shown, at their place and size (dp scaled to
//                       the window: 360 dp across)
//   AdOverlay           the full-screen ad on screen: the network's name, the format, a countdown
//                       ("Reward in 12 s", "Ad ends in 3 s", then "Reward earned" or "Ad over"),
//                       and the close button AdOverlay/Close; tapping the ad is a click. It covers
//                       the game, so nothing below gets the pointer.
//   ConsentForm         the consent form, with ConsentForm/Accept
//   ReviewPanel         the review panel, with ReviewPanel/Submit
//   Toast               the toast text, for its time
//
// The component reads the services' state in its after-frame tick (step 8) and draws nothing of
// its own: the renderer draws the canvas like any other. The windowed front end installs it;
// headless runs have none (ads and forms close by themselves there).

#include "engine/Component.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace engine::services {

// Builds the canvas (once per world) and returns its root.
GameObject& InstallServiceViews(World& world);

}  // namespace engine::services
