#pragma once
// A component that writes each of its lifecycle callbacks as "<id>:<moment>" ("a:Awake") into a
// list that outlives the world (a world's teardown still reports). LifecycleRecorder has no tick
// of its own, so the world never ticks it; TickingRecorder also writes its ticks.

#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace test {

struct LifecycleRecorder : engine::Component {
  std::vector<std::string>* log = nullptr;
  std::string id;
  LifecycleRecorder(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
  void Push(const char* m) { log->push_back(id + ":" + m); }
  void Awake() override { Push("Awake"); }
  void OnEnable() override { Push("OnEnable"); }
  void Start() override { Push("Start"); }
  void OnDisable() override { Push("OnDisable"); }
  void OnDestroy() override { Push("OnDestroy"); }
};

struct TickingRecorder : LifecycleRecorder {
  using LifecycleRecorder::LifecycleRecorder;
  void FixedUpdate() override { Push("FixedUpdate"); }
  void Update() override { Push("Update"); }
  void LateUpdate() override { Push("LateUpdate"); }
};

}  // namespace test
