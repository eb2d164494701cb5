#pragma once
// The process-wide connectivity watchdog: checks the network reachability every few seconds of
// real time and, when the device has none, freezes the game (time scale 0) behind a blocking
// panel with a retry button; no request is ever sent. First check 5 s after start-up, then every
// 10 s while the network is there; offline, checking stops until the player taps retry, which
// checks again 0.1 s later (and unfreezes at once when the network is back by then). A retry while
// a check is scheduled only plays the tap sound. Kept across scene loads.
//
// The game may be paused by another hold as well (the race's pause panel): a retry that finds the
// network then lets go of the game without unfreezing it (keepsFrozen), and that pause gives the
// time back when it ends (holdsGame tells it whether the watchdog still holds the game).

#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"

enum class InternetConnection { Connected = 0, NotConnected = 1 };

class CheckInternet : public engine::Component {
 public:
  // Designer: the no-connection panel with the retry button.
  engine::Ref<engine::GameObject> PanelToShow;

  InternetConnection CurrentConnection = InternetConnection::Connected;
  float waitTime = 5.0f;  // real-time seconds before the next check
  bool retryClicked = false;
  bool Running = false;  // a check is scheduled, or the network was last found reachable

  // Asked by a retry that finds the network: true while another pause holds the game (the game
  // scene's pause panel), which then stays frozen until that pause ends.
  std::function<bool()> keepsFrozen;
  // The watchdog has frozen the game and not let go of it yet.
  bool holdsGame() const { return m_Holds; }

  // The panel's retry button (operation "Retry").
  void Retry();
  bool IsNetConnected() const { return CurrentConnection == InternetConnection::Connected; }
  // Run 5 s after start-up (operation "FirstEvent").
  void FirstEvent();

  // Reachable through carrier data or a local network.
  static bool Reachable();

  void Awake() override;
  void Start() override;

 private:
  engine::Routine Check();
  bool m_Holds = false;
};
