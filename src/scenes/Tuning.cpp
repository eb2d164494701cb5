/*
 * Turns the tuning JSON into a Tuning, or into a list of what is wrong with it. Text and file
 * input differ only in how the document is obtained: both go through ReadTuning inside Guarded,
 * which passes in the list that parsing and reading report to. ReadTuning works section by section
 * and carries on after a recorded problem, so one pass can report several. The layer numbers have
 * to be read before the probe mask, which is built from them.
 */
#include "scenes/Tuning.h"

#include "race/ShapeCatalogue.h"
#include "scenes/DataReader.h"

namespace scenes {

using nlohmann::json;

namespace {

bool IsVehicleVariant(Shapes s) {
  return s == Shapes::Scooter || s == Shapes::SnowBus || s == Shapes::QuadBike || s == Shapes::HeavyBike;
}

// `errors` may be null; the cross-field checks below then treat each value just read as good.
Tuning ReadTuning(const json& doc, const std::string& source, DataErrors* errors) {
  ObjectReader r(doc, source, "", errors);
  Tuning t;
  t.source = source;
  // The schema an editor checks the file against (docs/tuning.schema.json); nothing for the game.
  if (r.Has("$schema")) r.String("$schema");

  ObjectReader shapes = r.Object("shapes");
  for (const ShapeCatalogueEntry& entry : ShapeCatalogue()) {
    if (!entry.field) continue;
    const std::string name(ShapeName(entry.shape));
    ObjectReader s = shapes.Object(name);
    // The slot comes from the enum value, not from the entry's position in the catalogue, so the
    // catalogue's order doesn't matter.
    ShapeTuning& st = t.shapes[static_cast<std::size_t>(entry.shape)];
    // The boat advances by its speed every frame; everything else per second.
    st.speed = entry.shape == Shapes::Boat ? s.Number("speed", NumberRange{0.0, 2.0, true, false})
                                           : s.Number("speed", NumberRange{0.0, 100.0, true, false});
    st.animSpeed = s.Number("animSpeed", 1.0f, NumberRange{0.0, 10.0, true, false});
    // Other shapes never have a controller read and keep the default, Car.
    if (IsVehicleVariant(entry.shape)) {
      const std::string c = s.Choice("controller", {"Car", "Tank", "ZombieTruck"});
      st.controller = c == "Tank"          ? VehicleController::Tank
                      : c == "ZombieTruck" ? VehicleController::ZombieTruck
                                           : VehicleController::Car;
    }
    s.Finish("a shape's tuning");
  }
  shapes.Finish("the shapes (one entry per shape that has a body)");
  const float others = r.Number("otherAnimSpeed", 1.0f, NumberRange{0.0, 10.0, true, false});
  // Shapes without an entry of their own share one animation speed; their speed and controller
  // stay at the struct's defaults.
  for (const ShapeCatalogueEntry& entry : ShapeCatalogue()) {
    if (!entry.field) t.shapes[static_cast<std::size_t>(entry.shape)].animSpeed = others;
  }

  ObjectReader ai = r.Object("ai");
  const json& reaction = ai.Array("reactionTime", 2, 2);
  const NumberRange seconds = NumberRange::Between(0.02, 10.0);
  // Guards the two index accesses; with any other length the default times stay.
  if (reaction.size() == 2) {
    DataErrors* e = errors;
    // The count shows whether either number was reported. If one was, the order check is skipped,
    // as it would compare a value that was not properly read. [0.8, 0.3] is reported, while two
    // equal times pass.
    const std::size_t before = e ? e->size() : 0;
    t.reactionMin = NumberAt(reaction[0], source, "ai.reactionTime[0]", seconds, e);
    t.reactionMax = NumberAt(reaction[1], source, "ai.reactionTime[1]", seconds, e);
    if ((!e || e->size() == before) && t.reactionMax < t.reactionMin) {
      ReportAt(e, source, "ai.reactionTime", "expected [shortest, longest] with the shortest first");
    }
  }
  ai.Finish("the AI's tuning");

  ObjectReader layers = r.Object("layers");
  // 0 holds the track, 2 is the layer casts skip on their own.
  t.racerLayer = layers.Integer("racer", NumberRange::Between(3, 31));
  t.decorationLayer = layers.Integer("decoration", NumberRange::Between(3, 31));
  // Two layers that failed to read could hold the same value, so equality counts only when both
  // were read.
  if (t.decorationLayer == t.racerLayer && !layers.Failed("racer") && !layers.Failed("decoration")) {
    layers.ProblemField("decoration", "must differ from the racers' layer");
  }
  layers.Finish("the layers");
  const json& ignore = r.Array("probesIgnore", 0, 2);
  for (std::size_t i = 0; i < ignore.size(); ++i) {
    // A non-string becomes empty text, which matches neither name and ends in the report below;
    // calling get on it directly would throw.
    const std::string name = ignore[i].is_string() ? ignore[i].get<std::string>() : "";
    if (name == "racer") {
      // Sets one bit per layer: racer 8 and decoration 9 give 256 + 512 = 768. Naming a layer
      // twice changes nothing, and an empty list leaves the mask 0.
      t.probeIgnore |= 1u << t.racerLayer;
    } else if (name == "decoration") {
      t.probeIgnore |= 1u << t.decorationLayer;
    } else {
      ReportAt(errors, source, ElementPath("probesIgnore", i),
               "expected one of \"racer\", \"decoration\", got " + DescribeValue(ignore[i]));
    }
  }

  ObjectReader lanes = r.Object("lanes");
  const json& xs = lanes.Array("x", 4, 4);
  // Keeps lanes half a unit inside both edges of the narrowest track: a width of 10 would allow
  // -4.5 to 4.5.
  const NumberRange across = NumberRange::Between(-kMinTrackWidth / 2.0 + 0.5, kMinTrackWidth / 2.0 - 0.5);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const std::size_t before = errors ? errors->size() : 0;
    t.lanes[i] = NumberAt(xs[i], source, ElementPath("lanes.x", i), across, errors);
    const bool read = !errors || errors->size() == before;
    // Each lane is compared with the one before it: -3.75 then -1.25 is 2.5 apart and passes,
    // -3.75 then -2.5 is only 1.25 apart and is reported.
    if (read && i > 0 && t.lanes[i] < t.lanes[i - 1] + 1.5f) {
      ReportAt(errors, source, ElementPath("lanes.x", i), "lanes must run left to right at least 1.5 apart");
    }
  }
  // An index into the four lanes above, hence 0 to 3.
  t.playerLane = lanes.Integer("player", NumberRange::Between(0, 3));
  lanes.Finish("the lanes");

  ObjectReader cam = r.Object("camera");
  t.camera.height = cam.Number("height", NumberRange::Between(1.0, 40.0));
  t.camera.distance = cam.Number("distance", NumberRange::Between(1.0, 60.0));
  t.camera.pitch = cam.Number("pitch", NumberRange::Between(0.0, 80.0));
  t.camera.fieldOfView = cam.Number("fieldOfView", NumberRange::Between(20.0, 120.0));
  t.camera.smooth = cam.Number("smooth", NumberRange::Between(0.0, 30.0));
  t.camera.ySmooth = cam.Number("ySmooth", NumberRange::Between(0.0, 30.0));
  t.camera.zoomOutDistance = cam.Number("zoomOutDistance", NumberRange::Between(0.0, 50.0));
  cam.Finish("the camera's tuning");

  r.Finish("the tuning");
  return t;
}

// Reads with every problem collected: the tuning only when there is none.
}  // namespace

std::vector<float> Tuning::animSpeeds() const {
  std::vector<float> out;
  // Copies in array order, so the result can be indexed by `Shapes` value too.
  for (const ShapeTuning& s : shapes) out.push_back(s.animSpeed);
  return out;
}

// `source` is only a label, used in messages and kept in the result; nothing is opened under that
// name.
Loaded<Tuning> ParseTuning(std::string_view text, const std::string& source) {
  return Guarded(
      [&](DataErrors* errors) { return ReadTuning(ParseStrict(text, source, errors), source, errors); });
}

Loaded<Tuning> LoadTuningFile(const std::string& path) {
  return Guarded([&](DataErrors* errors) { return ReadTuning(ReadFileStrict(path, errors), path, errors); });
}

}  // namespace scenes
