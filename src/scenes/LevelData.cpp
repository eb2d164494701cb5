/*
 * Turns a level's JSON into a checked, laid-out LevelData and answers height and name lookups on
 * it. ParseLevel and LoadLevelFile run ReadLevel, which hands each track entry to ReadStretch, and
 * that hands each prop to ReadProp. They share one DataErrors list and keep reading after a
 * problem, so a single load can report many. ReadLevel carries the running distance and ground
 * height from stretch to stretch, so the track has to be read in order. Checks that span fields or
 * stretches run only where the values they rest on were read without a problem.
 */
#include "scenes/LevelData.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include "race/ShapeCatalogue.h"
#include "scenes/DataReader.h"
#include "scenes/GameSounds.h"

namespace scenes {

using nlohmann::json;

namespace {

// Serves both directions: FromName turns text into a value and TerrainName turns a value into
// text. The first entry is also FromName's fallback, so an unreadable terrain comes out as
// Untagged.
constexpr std::array<std::pair<Terrain, std::string_view>, 9> kTerrains{{
    {Terrain::Untagged, "Untagged"},
    {Terrain::StairSlope, "StairSlope"},
    {Terrain::Cliff, "Cliff"},
    {Terrain::Water, "Water"},
    {Terrain::Sand, "Sand"},
    {Terrain::Ice, "Ice"},
    {Terrain::Bridge, "Bridge"},
    {Terrain::BoatPusher, "BoatPusher"},
    {Terrain::Gap, "Gap"},
}};

// As with kTerrains, the first entry is the fallback: an unreadable prop type comes out as
// Balloon, which is why ReadProp asks Failed("type") before using it.
constexpr std::array<std::pair<PropType, std::string_view>, 10> kProps{{
    {PropType::Balloon, "Balloon"},
    {PropType::Obstacle, "Obstacle"},
    {PropType::Bucket, "Bucket"},
    {PropType::TrainBlocker, "TrainBlocker"},
    {PropType::LevelCrossing, "LevelCrossing"},
    {PropType::BoatStopper, "BoatStopper"},
    {PropType::WaterBall, "WaterBall"},
    {PropType::LaserGate, "LaserGate"},
    {PropType::Crowd, "Crowd"},
    {PropType::Decoration, "Decoration"},
}};

const std::vector<std::string> kDecorationKinds{"Tree", "Rock", "Tuft", "Windmill", "Flag"};

// Gives the names in table order, as the list of accepted words for ObjectReader::Choice. Taking
// them from the same table FromName searches keeps the accepted words and the lookup in step.
template <class E, std::size_t N>
std::vector<std::string> Names(const std::array<std::pair<E, std::string_view>, N>& table) {
  std::vector<std::string> out;
  for (const auto& [value, name] : table) out.emplace_back(name);
  return out;
}

// An unmatched name gives the table's first value and no error, so the result alone cannot tell a
// real "Untagged" from a misspelt one. Callers ask the reader whether the field failed.
template <class E, std::size_t N>
E FromName(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view name) {
  for (const auto& [value, n] : table) {
    if (n == name) return value;
  }
  return table[0].first;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The music loops a level may name.
std::vector<std::string> MusicNames() {
  std::vector<std::string> out;
  for (const auto& name : GameSounds::Names()) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "music1" passes, a name with "music" further in does not.
    if (name.rfind("music", 0) == 0) out.push_back(name);
  }
  return out;
}

// An absent "x" gives an empty list without a problem, which PropData reads as the prop's own
// default. Positions are measured from the track's middle, so a width of 10 allows -5 to 5. An
// empty list, one of more than 8 or a value of another kind is reported and also gives an empty
// list.
std::vector<float> ReadPositions(ObjectReader& r, float width) {
  std::vector<float> out;
  const json* v = r.Find("x");
  if (!v) return out;
  const NumberRange across = NumberRange::Between(-width / 2.0f, width / 2.0f);
  const std::string path = r.FieldPath("x");
  if (v->is_number()) {
    out.push_back(NumberAt(*v, r.source(), path, across, r.errors()));
  } else if (v->is_array() && !v->empty() && v->size() <= 8) {
    // Each element is checked under its own path, so one bad position does not hide the others.
    for (std::size_t i = 0; i < v->size(); ++i) {
      out.push_back(NumberAt((*v)[i], r.source(), ElementPath(path, i), across, r.errors()));
    }
  } else {
    r.Problem("x",
              "a position across the track (" + across.Describe(false) + ") or a list of 1 to 8 of them");
  }
  return out;
}

// The same four terrains that ReadStretch gives a rise and a drop. Stairs, cliffs and bridges are
// left out, so a prop that may stand on those has to name them itself, as LaserGate does.
bool IsGround(Terrain t) {
  return t == Terrain::Untagged || t == Terrain::Sand || t == Terrain::Ice || t == Terrain::BoatPusher;
}

// `stretchKnown`: the stretch's terrain and length were read without a problem, so the prop can
// be checked against them.
PropData ReadProp(const json& value, const std::string& source, const std::string& path, const StretchData& s,
                  bool stretchKnown, DataErrors* errors) {
  // Reads terrain, length and width from `s`, so the caller must have filled those before any prop
  // is read. When the stretch has a problem, `at` is held only to 500, the longest a stretch may
  // be.
  ObjectReader r(value, source, path, errors);
  PropData p;
  p.type = FromName(kProps, r.Choice("type", Names(kProps)));
  const std::string kind = Quoted(PropName(p.type)) + " prop";
  p.at = r.Number("at", 0.0f, NumberRange::Between(0.0, stretchKnown ? s.length : 500.0));
  if (r.Failed("type")) {
    // Which fields it may have depends on the type: leave the rest unread.
    r.AcceptRest();
    return p;
  }

  const Terrain t = s.terrain;
  // Stays silent for a stretch with problems: its terrain may be only the Untagged fallback, and a
  // complaint about the prop would then follow from the wrong ground.
  auto place = [&](bool allowed, std::string_view where) {
    if (!allowed && stretchKnown) {
      r.ProblemField("type", std::string(PropName(p.type)) + " needs " + std::string(where) +
                                 "; it cannot stand on this " + Quoted(TerrainName(t)) + " stretch");
    }
  };
  // Each case reads just the fields its type has. TrainBlocker, LevelCrossing, LaserGate and
  // BoatStopper leave `x` empty because they span the whole track.
  switch (p.type) {
    case PropType::Balloon:
      place(t != Terrain::Gap, "ground or water under it");
      p.x = ReadPositions(r, s.width);
      break;
    case PropType::Obstacle:
    case PropType::Bucket:
      place(t != Terrain::Gap && t != Terrain::Water, "ground under it");
      p.x = ReadPositions(r, s.width);
      break;
    case PropType::TrainBlocker:
    case PropType::LevelCrossing:
      place(IsGround(t), "flat or sloping ground: Untagged, Sand, Ice or BoatPusher");
      break;
    case PropType::LaserGate:
      place(IsGround(t) || t == Terrain::Bridge || t == Terrain::Cliff || t == Terrain::StairSlope,
            "ground under it");
      break;
    case PropType::BoatStopper:
    case PropType::WaterBall:
      place(t == Terrain::Water, "water");
      if (p.type == PropType::WaterBall) p.x = ReadPositions(r, s.width);
      break;
    case PropType::Crowd: {
      const std::string side = r.Choice("side", "both", {"left", "right", "both"});
      p.side = side == "left" ? Side::Left : side == "right" ? Side::Right : Side::Both;
      p.count = r.Integer("count", 10, NumberRange::Between(1, 60));
      p.spacing = r.Number("spacing", 1.2f, NumberRange::Between(0.6, 10.0));
      break;
    }
    case PropType::Decoration: {
      p.kind = r.Choice("kind", kDecorationKinds);
      // Unlike in ReadPositions, a missing "x" is a problem here, since scenery has no default
      // place. The range is fixed at 60 either side and ignores the stretch's width, so scenery
      // can stand well outside the track.
      const json* x = r.Find("x");
      const NumberRange across = NumberRange::Between(-60.0, 60.0);
      if (!x) {
        r.Problem("x", "a position across the world (" + across.Describe(false) + ") or a list of them");
      } else if (x->is_array() && !x->empty() && x->size() <= 16) {
        for (std::size_t i = 0; i < x->size(); ++i) {
          p.x.push_back(NumberAt((*x)[i], source, ElementPath(r.FieldPath("x"), i), across, errors));
        }
      } else {
        // Anything but a list of 1 to 16 entries arrives here and is judged as one number.
        p.x.push_back(NumberAt(*x, source, r.FieldPath("x"), across, errors));
      }
      break;
    }
  }
  r.Finish("a " + kind);
  return p;
}

// `known` is cleared when the stretch has a problem that the checks of the whole level should
// not build on (its terrain or length).
StretchData ReadStretch(const json& value, const std::string& source, const std::string& path,
                        float levelWidth, float level, DataErrors* errors, bool* known) {
  // Terrain, length and width come first because the limits below and the props depend on them.
  // `level` is the ground height at the end of the previous stretch, and the heights set here are
  // absolute.
  ObjectReader r(value, source, path, errors);
  StretchData s;
  s.terrain = FromName(kTerrains, r.Choice("terrain", Names(kTerrains)));
  const std::string kind = "a " + Quoted(TerrainName(s.terrain)) + " stretch";
  s.length = r.Number("length", NumberRange::Between(1.0, 500.0));
  s.width = r.Number("width", levelWidth, NumberRange::Between(kMinTrackWidth, kMaxTrackWidth));
  // Kept apart from y0, which a drop, a wall or the water lift moves away from it. SurfaceAt
  // measures a gap's floor from it, and ReadLevel returns to it after water.
  s.levelBefore = level;
  const bool terrainKnown = !r.Failed("terrain");
  *known = terrainKnown && !r.Failed("length") && !r.Failed("width") && value.is_object();
  // A wrong length leaves the limits that depend on it open.
  const float length = r.Failed("length") ? 500.0f : s.length;

  // An unknown terrain reads none of the terrain's own fields (a bridge has none).
  switch (terrainKnown ? s.terrain : Terrain::Bridge) {
    case Terrain::Untagged:
    case Terrain::Sand:
    case Terrain::Ice:
    case Terrain::BoatPusher: {
      // Ramps up to 1 in 2; steeper ground is what stairs are for.
      const float limit = length / 2.0f;
      s.rise = r.Number("rise", 0.0f, NumberRange::Between(-limit, limit));
      s.drop = r.Number("drop", 0.0f, NumberRange::Between(0.0, 40.0));
      // The drop comes before the ramp. From level 3 with a drop of 2 and a rise of 5, the ground
      // starts at 1 and ends at 6.
      s.y0 = level - s.drop;
      s.y1 = s.y0 + s.rise;
      break;
    }
    case Terrain::StairSlope:
      // At most 45 degrees: the runner climbs stairs along (up + forward).
      s.rise = r.Number("rise", NumberRange{0.0, length, true, false});
      s.y0 = level;
      s.y1 = level + s.rise;
      break;
    case Terrain::Cliff:
      s.wallHeight = r.Number("wallHeight", NumberRange::Between(0.5, 40.0));
      // The wall stands at the very start, so the whole stretch is flat at the top: from level 2 a
      // wall of 6 gives 8 at both ends, and the next stretch follows on from 8.
      s.y0 = s.y1 = level + s.wallHeight;
      break;
    case Terrain::Water:
      s.depth = r.Number("depth", 1.2f, NumberRange::Between(0.3, 10.0));
      s.y0 = s.y1 = level + kWaterLift;
      break;
    // An unknown terrain comes this way too: it leaves the height unchanged, so the stretches
    // after it still get a layout and can be checked.
    case Terrain::Bridge: s.y0 = s.y1 = level; break;
    case Terrain::Gap:
      // Read before the rise, whose lower limit comes from it: a depth of 6 allows a rise down to
      // -5, so the far side stays at least 1 above the floor. If the depth failed, the limit is
      // -39, what the greatest depth of 40 would allow.
      s.depth = r.Number("depth", 6.0f, NumberRange::Between(2.0, 40.0));
      // The far side may lie lower (a leap down), never below the pit's floor.
      s.rise =
          r.Number("rise", 0.0f, NumberRange::Between(r.Failed("depth") ? -39.0 : -(s.depth - 1.0), 0.0));
      // These are the two edges of the gap, not its floor, so the next stretch starts at the far
      // side's height.
      s.y0 = level;
      s.y1 = level + s.rise;
      break;
  }

  if (r.Has("props")) {
    const json& props = r.Array("props", 0, 200);
    for (std::size_t i = 0; i < props.size(); ++i) {
      s.props.push_back(ReadProp(props[i], source, ElementPath(r.FieldPath("props"), i), s, *known, errors));
    }
  }
  // Which fields a stretch may have depends on its terrain.
  if (!terrainKnown) r.AcceptRest();
  r.Finish(kind);
  return s;
}

// Whether an offered shape can get past each stretch and prop; names the first that none can.
void CheckCrossable(const LevelData& level, const std::vector<bool>& known, DataErrors* errors) {
  // The runner and the balloon are the shapes that get past stairs, walls and gaps, so one of them
  // is enough for all three. `known` must hold one entry per stretch, in track order. Each failing
  // stretch or prop gets its own report.
  const bool climber = level.Offers(Shapes::Human) || level.Offers(Shapes::AirPlane);
  for (std::size_t i = 0; i < level.track.size(); ++i) {
    const StretchData& s = level.track[i];
    if (!known[i]) continue;
    const std::string path = ElementPath("track", i);
    if ((s.terrain == Terrain::StairSlope || s.terrain == Terrain::Cliff || s.terrain == Terrain::Gap) &&
        !climber) {
      ReportAt(errors, level.source, path + ".terrain",
               "vehicles stop at " + Quoted(TerrainName(s.terrain)) +
                   " and nothing offered climbs it: offer \"Human\" or \"AirPlane\"");
    }
    // This check works the other way round from the others: here it is offering a shape that rules
    // the stretch out, whatever else is offered.
    if (s.terrain == Terrain::BoatPusher && level.Offers(Shapes::Boat)) {
      // The boat stops on anything but water, while the computer racers take the boat on this
      // ground: they would sit on it for good.
      ReportAt(
          errors, level.source, path + ".terrain",
          "a boat stops on \"BoatPusher\" ground and its racer never leaves it: a level that offers \"Boat\" "
          "cannot have it");
    }
    for (std::size_t j = 0; j < s.props.size(); ++j) {
      const PropData& p = s.props[j];
      const std::string propPath = ElementPath(path + ".props", j) + ".type";
      // Judged by the props present, not by their positions: a single block in one lane already
      // calls for the tank.
      if ((p.type == PropType::Obstacle || p.type == PropType::Bucket) && !level.Offers(Shapes::Tank)) {
        ReportAt(errors, level.source, propPath,
                 "only the tank gets past " + Quoted(PropName(p.type)) + ": offer \"Tank\"");
      }
      if (p.type == PropType::TrainBlocker && !level.Offers(Shapes::AirPlane)) {
        ReportAt(errors, level.source, propPath,
                 "only the hot-air balloon gets over a train: offer \"AirPlane\"");
      }
    }
  }
}

LevelData ReadLevel(const json& doc, const std::string& source, DataErrors* errors) {
  // Shapes and the default width are read before the track, because the stretches fall back on
  // that width and the crossing check needs the shapes. The level is returned even when problems
  // were found, so the result counts only if `errors` stayed empty.
  ObjectReader r(doc, source, "", errors);
  LevelData level;
  level.source = source;
  // The schema an editor checks the file against (docs/level.schema.json); nothing for the game.
  if (r.Has("$schema")) r.String("$schema");
  level.name = r.String("name");

  const json& shapes = r.Array("shapes", 1, 3);
  // Cleared by any entry that names no usable shape. Otherwise a misspelt "Tank" would bring a
  // second complaint at every obstacle.
  bool shapesKnown = !r.Failed("shapes") && doc.is_object();
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const std::string path = ElementPath("shapes", i);
    std::optional<Shapes> shape =
        shapes[i].is_string() ? ShapeFromName(shapes[i].get<std::string>()) : std::nullopt;
    // The empty case is tested first, so `*shape` is read only when the name was recognised.
    if (!shape || !HasShapeObject(static_cast<int>(*shape))) {
      std::string names;
      for (const auto& entry : ShapeCatalogue()) {
        if (entry.field)
          names += (names.empty() ? "\"" : ", \"") + std::string(ShapeName(entry.shape)) + "\"";
      }
      ReportAt(errors, source, path,
               "expected a shape that has a body, one of " + names + ", got " + DescribeValue(shapes[i]));
      shapesKnown = false;
      continue;
    }
    // Offers searches the list built so far, which makes it the duplicate test. A repeat is
    // reported but leaves shapesKnown set, because the set of offered shapes is still certain.
    if (level.Offers(*shape)) {
      ReportAt(errors, source, path, "the shape " + Quoted(ShapeName(*shape)) + " is offered twice");
      continue;
    }
    level.shapes.push_back(*shape);
  }

  level.music = r.Choice("music", MusicNames());
  level.width = r.Number("width", 10.0f, NumberRange::Between(kMinTrackWidth, kMaxTrackWidth));
  level.runOut = r.Number("runOut", 30.0f, NumberRange::Between(10.0, 200.0));

  const json& track = r.Array("track", 1, 100);
  // The running end of the track: lengths of 20 and 30 give stretches from 0 to 20 and from 20 to
  // 50. `y` is the ground height handed to the next stretch as its `level`.
  float z = 0.0f;
  float y = 0.0f;
  std::vector<bool> known;
  for (std::size_t i = 0; i < track.size(); ++i) {
    bool stretchKnown = true;
    StretchData s =
        ReadStretch(track[i], source, ElementPath("track", i), level.width, y, errors, &stretchKnown);
    // Added for every stretch, good or bad, so that indices into `known` and `level.track` match.
    known.push_back(stretchKnown);
    s.z0 = z;
    s.z1 = z + s.length;
    z = s.z1;
    // The water surface is not the ground level: the bank after the water continues the level
    // before it.
    y = s.terrain == Terrain::Water ? s.levelBefore : s.y1;
    // Moved last, since the steps above still read `s`.
    level.track.push_back(std::move(s));
  }
  if (!level.track.empty() && known.front() && level.track.front().terrain == Terrain::Gap) {
    ReportAt(errors, source, "track[0].terrain",
             "the start line needs ground: the first stretch cannot be a \"Gap\"");
  }
  // Asks for more than one stretch so that a track made of a single gap is reported once, by the
  // start-line check, and not twice.
  if (level.track.size() > 1 && known.back() && level.track.back().terrain == Terrain::Gap) {
    ReportAt(errors, source, ElementPath("track", track.size() - 1) + ".terrain",
             "the finish gate needs ground: the last stretch cannot be a \"Gap\"");
  }
  // Needed besides the limit on each length: 100 stretches of 500 pass one by one yet add up to
  // 50000.
  if (z > kMaxTrackLength) {
    ReportAt(errors, source, "track",
             "the stretches add up to " + std::to_string(static_cast<int>(z)) +
                 " long; a track may be at most " + std::to_string(static_cast<int>(kMaxTrackLength)));
  }
  r.Finish("a level");
  // What the offered shapes can cross, only when the shapes are known for sure.
  if (shapesKnown) CheckCrossable(level, known, errors);
  return level;
}

// Reads with every problem collected: the level only when there is none.
}  // namespace

// Gives an empty view for a value not in the table. The view points at a string literal, so it may
// be kept for as long as the program runs.
std::string_view TerrainName(Terrain terrain) {
  for (const auto& [value, name] : kTerrains) {
    if (value == terrain) return name;
  }
  return {};
}

std::string_view PropName(PropType type) {
  for (const auto& [value, name] : kProps) {
    if (value == type) return name;
  }
  return {};
}

float StretchData::SurfaceAt(float z) const {
  // A gap has a flat floor, so y0 and y1 play no part: with 3 before it and a depth of 6, the
  // floor is at -3 throughout.
  if (terrain == Terrain::Gap) return levelBefore - depth;
  if (length <= 0.0f) return y0;
  // A z outside the stretch gets the height of the nearer end. For a ramp from 1 to 6 over z 20 to
  // 40, z = 30 gives t = 0.5 and a height of 3.5.
  const float t = std::clamp((z - z0) / length, 0.0f, 1.0f);
  return y0 + (y1 - y0) * t;
}

// Relies on the stretches lying in order of z. A z exactly on a border belongs to the later
// stretch, since the test is z < z1. The track must not be empty, because back() has no element to
// return then; GroundAt checks this first.
const StretchData& LevelData::StretchAt(float z) const {
  for (const StretchData& s : track) {
    if (z < s.z1) return s;
  }
  return track.back();
}

float LevelData::GroundAt(float z) const {
  if (track.empty()) return 0.0f;
  // From the gate on, the height stays at the last stretch's end. A z before 0 finds the first
  // stretch, where the clamp in SurfaceAt gives its y0.
  if (z >= finishZ()) return finishY();
  return StretchAt(z).SurfaceAt(z);
}

bool LevelData::Offers(Shapes shape) const {
  return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
}

Loaded<LevelData> ParseLevel(std::string_view text, const std::string& source) {
  // Guarded supplies the error list that the parser and ReadLevel share. `source` serves only to
  // name the text in messages and as the level's `source`.
  return Guarded(
      [&](DataErrors* errors) { return ReadLevel(ParseStrict(text, source, errors), source, errors); });
}

Loaded<LevelData> LoadLevelFile(const std::string& path) {
  return Guarded([&](DataErrors* errors) { return ReadLevel(ReadFileStrict(path, errors), path, errors); });
}

Loaded<std::vector<LevelData>> LoadLevelFolder(const std::string& folder) {
  Loaded<std::vector<LevelData>> out;
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code passed in, a folder that cannot be opened sets `ec` and gives an empty
  // range, so the loop is skipped and no exception is thrown. Subfolders are not searched.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path().string());
  }
  // Comes before the empty test, because an unreadable folder also yields no files and would be
  // reported as having none.
  if (ec) {
    out.error = folder + ": cannot read the folder (" + ec.message() + ")";
    return out;
  }
  if (files.empty()) {
    out.error = folder + ": no level files (*.json) in the folder";
    return out;
  }
  // Directory iteration has no set order, so sorting makes the level order the same everywhere.
  // The comparison is by character: "level10.json" comes before "level2.json" unless the numbers
  // are padded.
  std::sort(files.begin(), files.end());
  std::vector<LevelData> levels;
  for (const auto& file : files) {
    Loaded<LevelData> level = LoadLevelFile(file);
    // Passes on the bad file's whole error list, but later files are not read. The levels gathered
    // so far are dropped, and `out.value` is set only after the last file succeeds.
    if (!level) {
      out.error = level.error;
      out.errors = level.errors;
      return out;
    }
    levels.push_back(std::move(*level.value));
  }
  out.value = std::move(levels);
  return out;
}

}  // namespace scenes
