/*
 * Turns a timed text script into a list sorted by time and hands each command to its handler as
 * the clock passes it. The table of definitions serves both halves: Parse uses it to refuse
 * unknown names and bad arguments, RunDue to find the handler. A command must therefore be defined
 * before a script naming it is parsed, while its handler may follow at any point until the command
 * falls due. A cursor into the sorted list separates what has run from what is still to come.
 */
#include "app/Script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Trace.h"
#include "services/Application.h"

namespace app {

namespace {

// Slack for rounding in summed frame times: sixty steps of 1/60 may land just below 1.0, and a
// command at 1 would then wait one frame more.
constexpr double kTimeEpsilon = 1e-9;

std::string_view Trim(std::string_view s) {
  // '\r' counts as space because Parse splits at '\n' only, so lines ending in "\r\n" would
  // otherwise keep it.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the first word of `s` (which is trimmed first); `s` keeps the rest.
std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  // For "1.5 tap A B" this stops at 3: the word is "1.5" and `s` becomes "tap A B". An empty `s`
  // gives an empty word, which is how Parse notices a missing field.
  std::size_t end = 0;
  while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
  std::string_view word = s.substr(0, end);
  s = Trim(s.substr(end));
  return word;
}

}  // namespace

ScriptHost::ScriptHost() {
  Define("tap", Argument::Rest);
  Define("key", Argument::Word);
  Define("screenshot", Argument::Rest);
  // The check runs at parse time, so the handler can take anything but "on" as off.
  Define(
      "reachable", Argument::Word,
      [](std::string_view a) { return a == "on" || a == "off" ? std::string() : std::string("on or off"); },
      [](const ScriptCommand& c) {
        engine::Application::SetReachabilityOverride(
            c.argument == "on" ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                               : engine::NetworkReachability::NotReachable,
            "script");
      });
  Define("pause", Argument::None, {}, [](const ScriptCommand&) { engine::Application::SetPaused(true); });
  Define("resume", Argument::None, {}, [](const ScriptCommand&) { engine::Application::SetPaused(false); });
  Define("quit", Argument::None, {}, [](const ScriptCommand&) { engine::Application::Quit(); });
}

void ScriptHost::Define(std::string name, Argument argument, Check check, Handler handler) {
  // The whole entry is replaced, so declaring a command again without a handler drops the one it
  // had.
  m_Definitions[std::move(name)] = Definition{argument, std::move(check), std::move(handler)};
}

void ScriptHost::SetHandler(const std::string& name, Handler handler) {
  auto it = m_Definitions.find(name);
  if (it == m_Definitions.end()) {
    engine::Log::Error("Script: no command '" + name + "' to handle.");
    return;
  }
  it->second.handler = std::move(handler);
}

bool ScriptHost::HasHandler(const std::string& name) const {
  auto it = m_Definitions.find(name);
  return it != m_Definitions.end() && it->second.handler;
}

// Works on a local list and stores it only at the end, so a failed parse leaves the previous
// script and its position as they were.
bool ScriptHost::Parse(std::string_view text, const std::string& source, std::string* error) {
  std::vector<ScriptCommand> commands;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    if (error) *error = source + ":" + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so errors give the line number an editor
    // shows.
    ++lineNo;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (line.find('\0') != std::string_view::npos) {
      return fail("the line holds a NUL byte (not a text file?)");
    }
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;

    std::string_view rest = line;
    if (NextWord(rest) != "at")
      return fail("expected 'at <seconds> <command>', got '" + std::string(line) + "'");
    const std::string_view timeText = NextWord(rest);
    if (timeText.empty()) return fail("expected a time in seconds after 'at'");
    double at = 0.0;
    auto [end, ec] = std::from_chars(timeText.data(), timeText.data() + timeText.size(), at);
    // The whole word must be used up, which refuses "1.5s". from_chars accepts "inf" and "nan",
    // hence the isfinite test.
    if (ec != std::errc() || end != timeText.data() + timeText.size() || !std::isfinite(at) || at < 0.0) {
      return fail("'" + std::string(timeText) + "' is not a time in seconds (a number, 0 or more)");
    }
    const std::string_view name = NextWord(rest);
    if (name.empty()) return fail("expected a command after the time");
    auto def = m_Definitions.find(name);
    if (def == m_Definitions.end()) {
      std::string known;
      for (auto& [n, d] : m_Definitions) known += (known.empty() ? "" : ", ") + n;
      return fail("unknown command '" + std::string(name) + "' (known: " + known + ")");
    }
    std::string argument;
    switch (def->second.argument) {
      case Argument::None:
        if (!rest.empty()) return fail("'" + std::string(name) + "' takes no argument");
        break;
      case Argument::Word: {
        std::string_view word = NextWord(rest);
        if (word.empty()) return fail("'" + std::string(name) + "' needs an argument");
        if (!rest.empty())
          return fail("'" + std::string(name) + "' takes one word, not '" + std::string(rest) + "'");
        argument = word;
        break;
      }
      case Argument::Rest:
        if (rest.empty()) return fail("'" + std::string(name) + "' needs an argument");
        argument = rest;
        break;
    }
    if (def->second.check) {
      if (std::string expected = def->second.check(argument); !expected.empty()) {
        return fail("'" + std::string(name) + "' takes " + expected + ", not '" + argument + "'");
      }
    }
    commands.push_back({at, std::string(name), std::move(argument), lineNo});
  }
  // Stable, so commands with equal times keep their file order.
  std::stable_sort(commands.begin(), commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
  m_Commands = std::move(commands);
  m_Next = 0;
  m_Source = source;
  return true;
}

bool ScriptHost::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, error);
}

void ScriptHost::RunDue(double unscaledTime) {
  while (m_Next < m_Commands.size() && m_Commands[m_Next].at <= unscaledTime + kTimeEpsilon) {
    // Copied, and the cursor moved on, before the handler runs: a handler that parses a new script
    // replaces m_Commands, which would leave a reference dangling.
    const ScriptCommand c = m_Commands[m_Next++];
    if (engine::Trace::On()) {
      // Traced before the handler lookup, so a command that ends up ignored shows in the trace
      // too.
      engine::Trace::Emit("script", {{"line", c.line}, {"command", c.name}, {"argument", c.argument}});
    }
    auto def = m_Definitions.find(c.name);
    if (def == m_Definitions.end() || !def->second.handler) {
      engine::Log::Warning(m_Source + ":" + std::to_string(c.line) + ": '" + c.name +
                           "' has no handler in this build; ignored.");
      continue;
    }
    def->second.handler(c);
  }
}

}  // namespace app
