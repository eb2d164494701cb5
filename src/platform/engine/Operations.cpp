/*
 * Maps operation names to functions registered per type and picks one for a target at run time.
 * Add fills the table, Call and Has share the search in CallOn, and InvokeEntry turns a failed
 * call into a warning.
 */
#include "engine/Operations.h"

#include <map>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {
namespace {
struct Registration {
  std::type_index type;
  Object* (*caster)(Object&);
  Operations::Fn fn;
};
std::map<std::string, std::vector<Registration>, std::less<>>& Registry() {
  // Built on first use, so registrations made by static initialisers work whatever order those run
  // in.
  static std::map<std::string, std::vector<Registration>, std::less<>> r;
  return r;
}

void SetActiveOp(Object& o, const Arg& a) { static_cast<GameObject&>(o).SetActive(Operations::Convert<bool>(a)); }
const bool kGameObjectOps = [] {
  Registry()["SetActive"].push_back(
      {typeid(GameObject), [](Object& o) -> Object* { return dynamic_cast<GameObject*>(&o); }, &SetActiveOp});
  return true;
}();
}  // namespace

void Operations::Add(std::type_index type, Caster caster, const std::string& name, const Fn& fn) {
  auto& list = Registry()[name];
  for (auto& r : list) {
    // Registering a name again for the same type replaces its function, keeping one entry per
    // pair.
    if (r.type == type) {
      r.fn = fn;
      return;
    }
  }
  list.push_back({type, caster, fn});
}

bool Operations::CallOn(Object& target, std::string_view name, const Arg& arg, bool dryRun) {
  (void)kGameObjectOps;
  auto& reg = Registry();
  auto it = reg.find(name);
  if (it != reg.end()) {
    const Registration* best = nullptr;
    for (auto& r : it->second) {
      // An exact type match wins at once; otherwise the earliest registration whose cast succeeds
      // is used.
      if (std::type_index(typeid(target)) == r.type) {
        best = &r;
        break;
      }
      if (!best && r.caster(target)) best = &r;
    }
    if (best) {
      // A dry run takes the same path and skips just the call, so Has agrees with Call.
      if (!dryRun) best->fn(target, arg);
      return true;
    }
  }
  if (auto* go = dynamic_cast<GameObject*>(&target)) {
    for (auto& c : go->components()) {
      if (c->IsPendingDestroy()) continue;
      // Returns straight after the call, so the component list is not walked further once an
      // operation may have changed it.
      if (CallOn(*c, name, arg, dryRun)) return true;
    }
  }
  return false;
}

bool Operations::Call(Object& target, std::string_view name, const Arg& arg) {
  return CallOn(target, name, arg, false);
}

bool Operations::Has(Object& target, std::string_view name) { return CallOn(target, name, {}, true); }

void InvokeEntry(const ResponseEntry& entry, const Arg& argument) {
  Object* target = entry.target.Get();
  if (!target) {
    Log::Warning("Response skipped: the target of '" + entry.operation + "' is missing.");
    return;
  }
  if (!Operations::Call(*target, entry.operation, argument)) {
    Log::Warning("Response skipped: '" + target->name() + "' has no operation '" + entry.operation + "'.");
  }
}

}  // namespace engine
