/*
 * Holds what a run has played in one function-local static state, which the static methods read
 * and write. Record and GiveUp both append a result, log it and pass it to the reporter; GiveUp
 * then asks the application to quit, Record only when the level limit is reached. The limits and
 * the reporter are set beforehand and last until Reset.
 */
#include "scenes/PlaySession.h"

#include <cstdio>

#include "engine/Log.h"
#include "scenes/ShapeIcons.h"
#include "services/Application.h"

namespace scenes {

namespace {

struct State {
  std::optional<int> limit;
  std::optional<double> giveUpAfter;
  bool gaveUp = false;
  PlaySession::Reporter reporter;
  std::vector<LevelResult> results;
};

State& Session() {
  static State s;
  return s;
}

}  // namespace

std::string FormatResult(const LevelResult& result) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", result.seconds);
  std::string shapes;
  for (Shapes s : result.shapes) {
    if (!shapes.empty()) shapes += " > ";
    shapes += ShapeLabel(s);
  }
  // A race given up on before it started has no shapes, and the list then reads "-".
  if (shapes.empty()) shapes = "-";
  if (!result.finished) return result.title + ": did not finish in " + seconds + " s, shapes " + shapes;
  return result.title + ": " + result.place + ", " + seconds + " s, shapes " + shapes;
}

void PlaySession::SetLevelLimit(std::optional<int> levels) { Session().limit = levels; }

std::optional<int> PlaySession::levelLimit() { return Session().limit; }

void PlaySession::SetGiveUpAfter(std::optional<double> seconds) { Session().giveUpAfter = seconds; }

std::optional<double> PlaySession::giveUpAfter() { return Session().giveUpAfter; }

void PlaySession::SetReporter(Reporter reporter) { Session().reporter = std::move(reporter); }

void PlaySession::Record(LevelResult result) {
  State& s = Session();
  s.results.push_back(std::move(result));
  // Refers into the vector, so a reporter must not record or reset while it still uses the result.
  const LevelResult& r = s.results.back();
  engine::Log::Info("Level finished: " + FormatResult(r));
  if (s.reporter) s.reporter(r);
  // The size counts the result just added: a limit of 2 quits on the second level, and 0 on the
  // first.
  if (s.limit && static_cast<int>(s.results.size()) >= *s.limit) {
    engine::Log::Info("Played " + std::to_string(s.results.size()) + " level(s) as asked; quitting.");
    engine::Application::Quit();
  }
}

void PlaySession::GiveUp(LevelResult result) {
  State& s = Session();
  result.finished = false;
  s.results.push_back(std::move(result));
  const LevelResult& r = s.results.back();
  engine::Log::Error("Gave up on the level: " + FormatResult(r));
  if (s.reporter) s.reporter(r);
  s.gaveUp = true;
  engine::Application::Quit();
}

bool PlaySession::gaveUp() { return Session().gaveUp; }

const std::vector<LevelResult>& PlaySession::results() { return Session().results; }

// Drops the limits and the reporter along with the results.
void PlaySession::Reset() { Session() = State{}; }

}  // namespace scenes
