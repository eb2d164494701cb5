/*
 * Builds a complete race in a world with a manual clock and steps it frame by frame, so tests can
 * ask who finished and when. The constructor wires the event channels, builds the level and then
 * the racers, hands out the shapes and unpauses the player. Run then steps frames while a
 * component on the finish gate writes times into the race's own racer array, which the queries and
 * reports read. The random seed, fixed time step, log level and assets are global, so keep only
 * one Race alive at a time.
 */
#include "RaceHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iomanip>
#include <sstream>

#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "race/AIController.h"
#include "race/PlayerController.h"
#include "race/VornButtons.h"
#include "scenes/AutoPilot.h"
#include "scenes/RacerBuilder.h"
#include "scenes/TrackBuilder.h"

using namespace engine;
using namespace scenes;

namespace scenes_test {

namespace {

// On the finish gate: notes the first entry of each racer's shapes.
struct FinishLog : Component {
  // Points at the array inside the Race, so the Race must stay in place for as long as the gate
  // exists.
  std::array<RacerRun, 4>* racers = nullptr;
  void OnTriggerEnter(Collider& other) override {
    Transform* parent = other.gameObject().transform().parent();
    if (!parent) return;
    for (RacerRun& r : *racers) {
      // Only the first entry counts: another shape of the same racer, or a second pass, leaves the
      // time alone. A root is null until its racer has been built.
      if (r.root && &r.root->transform() == parent && !r.finished) r.finished = Time::time();
    }
  }
};

// The shape in play is the root's child that is active and has a Rigidbody; children without one
// are passed over. Returns null when there is no root or no such child.
GameObject* ActiveShape(GameObject* root) {
  if (!root) return nullptr;
  for (Transform* child : root->transform().children()) {
    GameObject& go = child->gameObject();
    if (go.activeSelf() && go.GetComponent<Rigidbody>()) return &go;
  }
  return nullptr;
}

}  // namespace

const GameData& ShippedData() {
  static const GameData data = [] {
    Loaded<GameData> loaded = GameData::Load(VORNING_SOURCE_ASSETS);
    if (!loaded) {
      // ADD_FAILURE does not leave the function, so empty data is returned. It is kept for the
      // whole program, which is why callers should check the level count before indexing.
      ADD_FAILURE() << loaded.error;
      return GameData{};
    }
    return std::move(*loaded.value);
  }();
  return data;
}

Race::Race(const GameData& data, std::size_t level, std::uint32_t seed, Pilot pilot)
    : m_Data(data), m_Index(level), m_World(std::make_unique<World>(std::make_unique<ManualClock>())) {
  // Seeding comes before anything is built, so random draws made during construction repeat with
  // the seed too.
  Random::Seed(seed);
  // The tank names the ground under it in the log on every frame.
  Log::SetConsoleLevel(LogLevel::Warning);
  Time::SetFixedDeltaTime(0.02f);
  auto shapeChannel = [](RacerKind k) {
    return &Assets::Get<Vorning::TransformEventChannelSO>(std::string("ShapeChange") + RacerName(k));
  };
  // The player must come first: index 0 means the player throughout this class, and the other
  // racers are wired to it.
  const RacerKind kinds[] = {RacerKind::Player, RacerKind::Blue, RacerKind::Green, RacerKind::Red};

  // The race screen's buttons stand by, inactive: the level hands them its shapes, and this harness
  // plays the end of their reveal itself.
  {
    World::ConstructionScope buttonsScope(*m_World);
    GameObject& buttons = m_World->CreateObject("ShapeButtons");
    // Deactivated before the component is added, so the buttons are never on an active object.
    buttons.SetActive(false);
    m_Buttons = &buttons.AddComponent<VornButtons>();
  }
  LevelWiring wiring;
  wiring.buttons = m_Buttons;
  wiring.placeText = &Assets::Get<Vorning::StringEventChannelSO>("PlayerPlace");
  for (RacerKind k : kinds) {
    wiring.shapeChannels.emplace_back(shapeChannel(k));
    wiring.progressChannels.emplace_back(
        &Assets::Get<Vorning::FloatEventChannelSO>(std::string("Progress") + RacerName(k)));
  }

  World::ConstructionScope scope(*m_World);
  m_Level = &BuildLevel(*m_World, data, level, wiring, {.active = true});
  // The gate gets its log before any racer exists, so no entry is missed. The roots reach it later
  // through the shared array.
  Transform* gate = m_Level->transform().Find(kFinishGateName);
  gate->gameObject().AddComponent<FinishLog>().racers = &m_Racers;

  for (std::size_t i = 0; i < 4; ++i) {
    RacerWiring rw;
    rw.shapeChannel = shapeChannel(kinds[i]);
    // Null on the first pass, which builds the player itself; the three computer racers after it
    // get the finished controller.
    rw.player = m_Player;
    GameObject& racer = BuildRacer(*m_World, data, kinds[i], rw, RacerStart(data, kinds[i]));
    m_Racers[i] = {RacerName(kinds[i]), &racer, std::nullopt};
    if (i == 0) {
      m_Player = racer.GetComponent<PlayerController>();
      if (pilot != Pilot::None) {
        auto& autoPilot = racer.AddComponent<AutoPilot>();
        autoPilot.IgnoreMe = data.tuning.probeIgnore;
        autoPilot.reactionTime = {data.tuning.reactionMin, data.tuning.reactionMax};
        autoPilot.lookAhead = pilot == Pilot::LookAhead;
      }
    }
  }
  // What the shape buttons do when their reveal ends: every racer gets the offered shapes and the
  // race starts.
  std::vector<int> offered;
  for (Shapes s : data.levels[level].shapes) offered.push_back(static_cast<int>(s));
  m_Player->indexesToSwitch = offered;
  for (std::size_t i = 1; i < 4; ++i)
    m_Racers[i].root->GetComponent<AIController>()->indexesToSwitch = offered;
  // With a single shape offered there is nothing to choose, so the player is put into it at once,
  // even with Pilot::None.
  if (offered.size() == 1) m_Player->SwitchShape(offered[0]);
  // Comes last, so the race starts only when every racer has its shapes.
  m_Player->isGamePaused = false;
}

Race::~Race() {
  // The world must go before the assets, since its components hold pointers to the channels. Left
  // to the member destructors, it would go after them.
  m_World.reset();
  Assets::Clear();
  Log::SetConsoleLevel(LogLevel::Info);
}

bool Race::AllFinished() const {
  for (const RacerRun& r : m_Racers) {
    if (!r.finished) return false;
  }
  return true;
}

int Race::PlayerPlace() const {
  if (!m_Racers[0].finished) return 0;
  int place = 1;
  for (std::size_t i = 1; i < m_Racers.size(); ++i) {
    // Only a strictly earlier finish counts, so a tie shares the better place: a player at 31.2
    // against 30.0, 31.2 and one unfinished is second.
    if (m_Racers[i].finished && *m_Racers[i].finished < *m_Racers[0].finished) ++place;
  }
  return place;
}

std::string Race::Line() const {
  std::ostringstream out;
  out << std::fixed << std::setprecision(1) << "t=" << Time::time();
  for (const RacerRun& r : m_Racers) {
    GameObject* shape = ActiveShape(r.root);
    out << " | " << r.name << " ";
    if (!shape) {
      out << "-";
      continue;
    }
    const Vector3 p = shape->transform().position();
    out << shape->name() << " (" << p.x << ", " << p.y << ", " << p.z << ")";
    if (r.finished) out << " done " << *r.finished;
  }
  return out.str();
}

void Race::Run(double seconds, bool log) {
  double nextLog = 0.0;
  // The limit is a point in game time, not a duration from this call: Run(10) followed by Run(20)
  // stops at 20.
  while (Time::time() < seconds && !AllFinished()) {
    m_World->Frame();
    if (log && Time::time() >= nextLog) {
      std::printf("%s\n", Line().c_str());
      nextLog += 1.0;
    }
  }
}

std::string Race::Report() const {
  std::ostringstream out;
  out << m_Data.levels[m_Index].source << ":";
  for (const RacerRun& r : m_Racers) {
    out << " " << r.name << " ";
    if (r.finished) {
      out << std::fixed << std::setprecision(1) << *r.finished << " s";
    } else {
      // Line() lists all four racers, so the report shows where the others were as well.
      out << "not finished, at " << Line();
    }
  }
  return out.str();
}

}  // namespace scenes_test
