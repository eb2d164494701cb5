#include "graphics/Graphics.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "graphics/Camera.h"
#include "graphics/Light.h"
#include "graphics/LineRenderer.h"
#include "graphics/MeshRenderer.h"
#include "graphics/ParticleSystem.h"

namespace engine {

namespace {

template <class T>
std::vector<T*> Live(const std::vector<Ref<T>>& list) {
  std::vector<T*> out;
  out.reserve(list.size());
  for (const Ref<T>& r : list) {
    T* t = r.Get();
    if (t && t->isActiveAndEnabled() && !t->IsPendingDestroy()) out.push_back(t);
  }
  return out;
}

template <class T>
void DropGone(std::vector<Ref<T>>& list) {
  std::erase_if(list, [](const Ref<T>& r) { return r.IsNone(); });
}

[[noreturn]] void Fail(std::string_view source, const std::string& field, const std::string& what) {
  throw std::runtime_error(std::string(source) + ": field '" + field + "': " + what);
}

const nlohmann::json* Section(const nlohmann::json& data, std::string_view source, const char* name) {
  auto it = data.find(name);
  if (it == data.end()) return nullptr;
  if (!it->is_object()) Fail(source, name, "expected an object");
  return &*it;
}

void ReadColor(const nlohmann::json* sec, std::string_view source, const char* section, const char* key,
               Color& out) {
  if (!sec) return;
  auto it = sec->find(key);
  if (it == sec->end()) return;
  std::optional<Color> c = it->is_string() ? Color::TryFromHex(it->get<std::string>()) : std::nullopt;
  if (!c) Fail(source, std::string(section) + "." + key, "expected a colour \"#RRGGBB\"");
  out = *c;
}

void ReadFloat(const nlohmann::json* sec, std::string_view source, const char* section, const char* key,
               float& out, float min) {
  if (!sec) return;
  auto it = sec->find(key);
  if (it == sec->end()) return;
  if (!it->is_number()) Fail(source, std::string(section) + "." + key, "expected a number");
  float v = it->get<float>();
  if (v < min)
    Fail(source, std::string(section) + "." + key, "expected a number of at least " + std::to_string(min));
  out = v;
}

}  // namespace

// --- RenderSettings -------------------------------------------------------------------------

RenderSettings RenderSettings::FromJson(const nlohmann::json& data, std::string_view source) {
  if (!data.is_object()) throw std::runtime_error(std::string(source) + ": expected a JSON object");
  RenderSettings s;
  const nlohmann::json* sky = Section(data, source, "sky");
  ReadColor(sky, source, "sky", "top", s.skyTop);
  ReadColor(sky, source, "sky", "horizon", s.skyHorizon);
  s.fogColor = s.skyHorizon;  // the fog fades into the horizon unless told otherwise
  const nlohmann::json* ambient = Section(data, source, "ambient");
  ReadColor(ambient, source, "ambient", "color", s.ambientColor);
  ReadFloat(ambient, source, "ambient", "intensity", s.ambientIntensity, 0.0f);
  const nlohmann::json* fog = Section(data, source, "fog");
  if (fog) {
    if (auto it = fog->find("enabled"); it != fog->end()) {
      if (!it->is_boolean()) Fail(source, "fog.enabled", "expected true or false");
      s.fog = it->get<bool>();
    }
  }
  ReadColor(fog, source, "fog", "color", s.fogColor);
  ReadFloat(fog, source, "fog", "start", s.fogStart, 0.0f);
  ReadFloat(fog, source, "fog", "end", s.fogEnd, 0.0f);
  if (s.fogEnd <= s.fogStart) Fail(source, "fog.end", "expected a distance beyond fog.start");
  const nlohmann::json* light = Section(data, source, "light");
  ReadColor(light, source, "light", "color", s.sunColor);
  ReadFloat(light, source, "light", "intensity", s.sunIntensity, 0.0f);
  if (light) {
    if (auto it = light->find("euler"); it != light->end()) {
      if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
          !(*it)[2].is_number()) {
        Fail(source, "light.euler", "expected three numbers (degrees about x, y and z)");
      }
      Vector3 euler{(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
      s.sunDirection = QuatFromEuler(euler) * Vec3::forward;
    }
  }
  return s;
}

RenderSettings RenderSettings::FromJsonFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot open the file");
  nlohmann::json data;
  try {
    data = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(path + ": not valid JSON (" + e.what() + ")");
  }
  return FromJson(data, path);
}

// --- Graphics -------------------------------------------------------------------------------

Graphics::Graphics(World& world) : m_World(world) {}

Graphics& Graphics::Current() { return World::Current().System<Graphics>(); }

std::vector<MeshRenderer*> Graphics::meshRenderers() const { return Live(m_Meshes); }
std::vector<LineRenderer*> Graphics::lineRenderers() const { return Live(m_Lines); }
std::vector<ParticleSystem*> Graphics::particleSystems() const { return Live(m_Particles); }
std::vector<Camera*> Graphics::cameras() const { return Live(m_Cameras); }
std::vector<Light*> Graphics::lights() const { return Live(m_Lights); }

void Graphics::Register(MeshRenderer& c) { m_Meshes.emplace_back(c); }
void Graphics::Register(LineRenderer& c) { m_Lines.emplace_back(c); }
void Graphics::Register(ParticleSystem& c) { m_Particles.emplace_back(c); }
void Graphics::Register(Camera& c) { m_Cameras.emplace_back(c); }
void Graphics::Register(Light& c) { m_Lights.emplace_back(c); }

void Graphics::AnimationUpdate() {
  const TimeState& time = m_World.time();
  for (ParticleSystem* ps : particleSystems()) {
    ps->Simulate(ps->settings().useUnscaledTime ? time.unscaledDeltaTime : time.deltaTime);
  }
}

void Graphics::AfterRemoval() {
  DropGone(m_Meshes);
  DropGone(m_Lines);
  DropGone(m_Particles);
  DropGone(m_Cameras);
  DropGone(m_Lights);
}

}  // namespace engine
