/*
 * Turns look data, given as text or as a file, into a Look, and finds palette colours by name.
 * Both loaders run a strict parse and then ReadLook inside Guarded, handing the same error
 * collector to each stage. ReadLook writes over a default Look, so an absent render field keeps
 * its value. A bad colour is recorded and a fallback used, so reading can go on to later fields.
 */
#include "scenes/Look.h"

#include <optional>
#include <stdexcept>

#include "engine/Math.h"

namespace scenes {

namespace {

using engine::Color;
using nlohmann::json;

constexpr const char* kColour = "a colour \"#RRGGBB\" or \"#RRGGBBAA\"";

// A colour field; absent: `fallback`.
Color ColorField(ObjectReader& r, std::string_view key, Color fallback) {
  const json* v = r.Find(key);
  if (!v) return fallback;
  std::optional<Color> c = v->is_string() ? Color::TryFromHex(v->get<std::string>()) : std::nullopt;
  if (!c) {
    r.Problem(key, kColour);
    return fallback;
  }
  return *c;
}

void ReadRender(ObjectReader& r, engine::RenderSettings& s) {
  if (r.Has("sky")) {
    ObjectReader sky = r.Object("sky");
    s.skyTop = ColorField(sky, "top", s.skyTop);
    s.skyHorizon = ColorField(sky, "horizon", s.skyHorizon);
    sky.Finish("the sky");
  }
  // This has to come after the sky and before the fog section: any later and it would overwrite a
  // fog colour the data names. Without a sky section the fog takes the default horizon.
  s.fogColor = s.skyHorizon;  // the fog fades into the horizon unless told otherwise
  if (r.Has("ambient")) {
    ObjectReader ambient = r.Object("ambient");
    s.ambientColor = ColorField(ambient, "color", s.ambientColor);
    s.ambientIntensity = ambient.Number("intensity", s.ambientIntensity, NumberRange::AtLeast(0.0));
    ambient.Finish("the ambient light");
  }
  if (r.Has("fog")) {
    ObjectReader fog = r.Object("fog");
    s.fog = fog.Bool("enabled", s.fog);
    s.fogColor = ColorField(fog, "color", s.fogColor);
    s.fogStart = fog.Number("start", s.fogStart, NumberRange::AtLeast(0.0));
    s.fogEnd = fog.Number("end", s.fogEnd, NumberRange::AtLeast(0.0));
    // The merged values are compared, so a start given alone can clash with the default end; start
    // 45 with end 45 is also reported. If either field has already failed, the check is skipped to
    // avoid a second, misleading problem.
    if (s.fogEnd <= s.fogStart && !fog.Failed("start") && !fog.Failed("end")) {
      fog.ProblemField("end", "expected a distance beyond fog.start");
    }
    fog.Finish("the fog");
  }
  if (r.Has("light")) {
    ObjectReader light = r.Object("light");
    s.sunColor = ColorField(light, "color", s.sunColor);
    s.sunIntensity = light.Number("intensity", s.sunIntensity, NumberRange::AtLeast(0.0));
    if (light.Has("euler")) {
      const json& euler = light.Array("euler", 3, 3);
      // The elements are indexed only when the array passed its check for exactly three; otherwise
      // the sun keeps its direction.
      if (!light.Failed("euler")) {
        const std::string path = light.FieldPath("euler");
        engine::Vector3 angles{0.0f};
        for (std::size_t i = 0; i < 3; ++i) {
          angles[static_cast<int>(i)] =
              NumberAt(euler[i], r.source(), ElementPath(path, i), NumberRange{}, r.errors());
        }
        s.sunDirection = engine::QuatFromEuler(angles) * engine::Vec3::forward;
      }
    }
    light.Finish("the light");
  }
}

Look ReadLook(const json& data, const std::string& source, DataErrors* errors) {
  ObjectReader r(data, source, "", errors);
  Look look;
  ReadRender(r, look.render);
  if (r.Has("palette")) {
    ObjectReader palette = r.Object("palette");
    // Palette names are free, so the keys come from the raw JSON, while each value is read through
    // the palette reader.
    if (const json* entries = r.Find("palette"); entries && entries->is_object()) {
      for (auto e = entries->begin(); e != entries->end(); ++e) {
        look.palette[e.key()] = ColorField(palette, e.key(), engine::Colors::white);
      }
    }
    palette.Finish("the palette");
  }
  r.Finish("the look");
  return look;
}

}  // namespace

Color Look::color(std::string_view name) const {
  auto it = palette.find(name);
  if (it == palette.end())
    throw std::out_of_range("the look has no colour named '" + std::string(name) + "'");
  return it->second;
}

Loaded<Look> ParseLook(std::string_view text, const std::string& source) {
  return Guarded(
      [&](DataErrors* errors) { return ReadLook(ParseStrict(text, source, errors), source, errors); });
}

Loaded<Look> LoadLookFile(const std::string& path) {
  return Guarded([&](DataErrors* errors) { return ReadLook(ReadFileStrict(path, errors), path, errors); });
}

}  // namespace scenes
