#pragma once
// Runs the built `vorning` executable in a fresh temporary folder per test and reads what it
// leaves behind: exit code, standard output and error, trace lines.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;
using nlohmann::json;

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the executable with `args` in `dir` (its standard output and error go to files there);
// `env` entries replace the inherited ones (an empty value removes the variable).
inline Outcome RunExecutable(const fs::path& dir, const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& env = {}) {
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    if (!env.contains(name)) envStrings.push_back(entry);
  }
  for (auto& [k, v] : env) {
    if (!v.empty()) envStrings.push_back(k + "=" + v);
  }
  std::vector<std::string> argStrings{VORNING_EXE};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  const fs::path outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Outcome o;
  const int rc = posix_spawn(&pid, VORNING_EXE, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << VORNING_EXE << ": " << std::strerror(rc);
    return o;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = ReadFile(outFile);
  o.err = ReadFile(errFile);
  return o;
}

struct EndToEnd : ::testing::Test {
  fs::path dir;

  EndToEnd() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(::testing::TempDir()) / ("vorning_e2e_" + std::to_string(getpid())) / info->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~EndToEnd() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path Write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  // The start of a game run's script when the test is not about the network or the app-open ad:
  // the network is there (offline, the connectivity watchdog freezes the game at 5 s, as on a
  // machine without one) and the app-open ad, due 5 s after start, never fills.
  static constexpr const char* kQuietStart = "at 0 reachable on\nat 0 ad fill direct appopen off\n";
  // `args` with kQuietStart before the script they name (a copy beside it), or as their script.
  std::vector<std::string> Quiet(std::vector<std::string> args) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
      if (args[i] != "--script") continue;
      const fs::path original = args[i + 1];
      args[i + 1] = Write("quiet-" + original.filename().string(), kQuietStart + ReadFile(original)).string();
      return args;
    }
    args.push_back("--script");
    args.push_back(Write("quiet.txt", kQuietStart).string());
    return args;
  }

  // Runs the executable with `args`; `env` entries replace the inherited ones (an empty value
  // removes the variable). No display is passed on.
  Outcome Run(const std::vector<std::string>& args, std::map<std::string, std::string> env = {}) {
    env.emplace("DISPLAY", "");
    env.emplace("WAYLAND_DISPLAY", "");
    return RunExecutable(dir, args, env);
  }

  static std::vector<json> ReadTrace(const fs::path& p) {
    std::vector<json> lines;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
  }
  static std::vector<json> OfKind(const std::vector<json>& lines, const std::string& kind) {
    std::vector<json> out;
    for (auto& l : lines) {
      if (l["kind"] == kind) out.push_back(l);
    }
    return out;
  }
  // The values the run stored under `key`, in order (as json, or as `T`).
  template <class T = json>
  static std::vector<T> Stored(const std::vector<json>& lines, const std::string& key) {
    std::vector<T> out;
    for (const json& l : lines) {
      if (l["kind"] == "prefs" && l.value("op", "") == "set" && l.value("key", "") == key)
        out.push_back(l["value"].get<T>());
    }
    return out;
  }
  static std::size_t IndexOf(const std::vector<json>& lines, const std::string& kind,
                             const std::string& field, const json& value) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i]["kind"] == kind && lines[i].contains(field) && lines[i][field] == value) return i;
    }
    return lines.size();
  }
};

}  // namespace e2e
