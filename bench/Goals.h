#pragma once
// Goal lines for scripts/bench: each benchmark binary appends
//   goal <name>: <measured> <unit> (target <op> <value>) met|not met
// (and figure lines, below) to the file named by VORNING_GOALS_FILE (and prints it), so the script can list
// every goal last.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

inline void ReportGoal(const std::string& name, double measured, const std::string& unit,
                       const std::string& op, double target) {
  bool met = (op == "<=")   ? measured <= target
             : (op == "<")  ? measured < target
             : (op == ">=") ? measured >= target
                            : measured > target;
  char line[512];
  std::snprintf(line, sizeof line, "goal %s: %.3g %s (target %s %.3g) %s\n", name.c_str(), measured,
                unit.c_str(), op.c_str(), target, met ? "met" : "not met");
  std::fputs(line, stdout);
  if (const char* path = std::getenv("VORNING_GOALS_FILE")) {
    if (FILE* f = std::fopen(path, "a")) {
      std::fputs(line, f);
      std::fclose(f);
    }
  }
}

// A figure without a target, listed with the goals:
//   figure <name>: <measured> <unit> (<note>)
inline void ReportFigure(const std::string& name, double measured, const std::string& unit,
                         const std::string& note) {
  char line[512];
  std::snprintf(line, sizeof line, "figure %s: %.3g %s (%s)\n", name.c_str(), measured, unit.c_str(),
                note.c_str());
  std::fputs(line, stdout);
  if (const char* path = std::getenv("VORNING_GOALS_FILE")) {
    if (FILE* f = std::fopen(path, "a")) {
      std::fputs(line, f);
      std::fclose(f);
    }
  }
}

}  // namespace bench
