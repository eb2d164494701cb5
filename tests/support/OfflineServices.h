#pragma once
// What the tests of the analytics, ads, consent and rate fronts share: the offline services from a
// clean start on a fresh in-memory store, put away again after, and the trace lines of one kind.
//
//   Fixture() { test::StartServices(); ... engine::Trace::Start(trace); }
//   ~Fixture() override { engine::Trace::Stop(); ...; test::StopServices(); }

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "prefs/Prefs.h"
#include "prefs/PrefsStore.h"
#include "services/Application.h"
#include "services/Services.h"
#include "services/Settings.h"

namespace test {

// The log at errors, the services and the application as new, no settings, an empty store.
inline void StartServices() {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  engine::services::Services::Reset();
  engine::Application::Reset();
  engine::Settings::Set(nlohmann::json::object());
  engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
}

// The services and the application as new, the store closed.
inline void StopServices() {
  engine::services::Services::Reset();
  engine::Application::Reset();
  engine::Prefs::Close();
}

// The lines of `trace` (one json record a line) whose "kind" is `kind`.
inline std::vector<nlohmann::json> TraceLines(const std::string& trace, const std::string& kind) {
  std::vector<nlohmann::json> out;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json j = nlohmann::json::parse(line);
    if (j.value("kind", "") == kind) out.push_back(j);
  }
  return out;
}

}  // namespace test
