/*
 * Draws a whole level into one picture by filling rectangles, discs, polygons and text on a CPU
 * raster. DrawLevelPreview turns away a level without track, then builds a Preview, whose Draw
 * paints the panels from top to bottom at fixed pixel rows. The panels along the track share one
 * mapping from level length to pixel columns, fixed in the constructor, so a stretch stands at the
 * same columns in both views, the analysis strip and the scales. Terrain, shape and prop colours
 * come from one table each, which the legend reads too, so a colour changed there changes
 * everywhere.
 */
#include "app/LevelPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/Raster.h"
#include "scenes/ShapeIcons.h"

namespace app {

using engine::Color;
using engine::Vector2;
using scenes::LevelAnalysis;
using scenes::LevelData;
using scenes::PropData;
using scenes::PropType;
using scenes::StretchData;
using scenes::Terrain;

namespace {

Color Hex(const char* hex) { return Color::FromHex(hex); }

const Color kBackground = Hex("#f4f1ea");
const Color kInk = Hex("#222222");
const Color kFaint = Hex("#8a8478");
const Color kGrass = Hex("#b9d39a");
const Color kGood = Hex("#2e7d32");
const Color kBad = Hex("#c62828");
// How far below a bridge its water is drawn.
constexpr float kBridgeWater = 4.0f;

// The switch has no default, so a compiler that warns about unhandled enum values can point to a
// terrain added later. The return below it answers for a value outside the list.
Color TerrainColor(Terrain t) {
  switch (t) {
    case Terrain::Untagged: return Hex("#c8bba0");
    case Terrain::Sand: return Hex("#ecd27c");
    case Terrain::Ice: return Hex("#c6ecf8");
    case Terrain::BoatPusher: return Hex("#9a6b3f");
    case Terrain::StairSlope: return Hex("#8f8478");
    case Terrain::Cliff: return Hex("#6d5848");
    case Terrain::Water: return Hex("#3d8fd8");
    case Terrain::Bridge: return Hex("#c08a58");
    case Terrain::Gap: return Hex("#2b2b2b");
  }
  return kFaint;
}

// Unlike the two other colour tables this one has a default, because Shapes also holds values that
// are no vehicle to draw, such as None. A shape added later turns up in the faint grey until it
// gets a line here.
Color ShapeColor(Shapes s) {
  switch (s) {
    case Shapes::Human: return Hex("#f08a24");
    case Shapes::Car: return Hex("#d63c3c");
    case Shapes::Parachute: return Hex("#9b59b6");
    case Shapes::Boat: return Hex("#1f6fc5");
    case Shapes::ZombieTruck: return Hex("#7a8a22");
    case Shapes::Scooter: return Hex("#e76fae");
    case Shapes::SnowBus: return Hex("#1fb5c9");
    case Shapes::QuadBike: return Hex("#a0522d");
    case Shapes::HeavyBike: return Hex("#4a4a4a");
    case Shapes::Tank: return Hex("#2e7d32");
    case Shapes::AirPlane: return Hex("#e0b000");
    default: return kFaint;
  }
}

Color PropColor(PropType t) {
  switch (t) {
    case PropType::Balloon: return Hex("#e53935");
    case PropType::Obstacle: return Hex("#7b4a1e");
    case PropType::Bucket: return Hex("#ff8f00");
    case PropType::TrainBlocker: return Hex("#b71c1c");
    case PropType::LevelCrossing: return Hex("#fdd835");
    case PropType::BoatStopper: return Hex("#ffffff");
    case PropType::WaterBall: return Hex("#fafafa");
    case PropType::LaserGate: return Hex("#ff1744");
    case PropType::Crowd: return Hex("#5e35b1");
    case PropType::Decoration: return Hex("#33691e");
  }
  return kInk;
}

std::string Label(Shapes s) { return std::string(scenes::ShapeLabel(s)); }

// Rounds rather than cuts: 12.6 with no decimals gives "13". The buffer bounds the text, so a very
// long number would be cut short instead of overrunning it.
std::string Number(double v, int decimals = 0) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// A step of the length scale that gives about ten ticks.
float ScaleStep(float length) {
  // The steps are tried from small to large and the first that leaves at most twelve intervals
  // wins. A length of 430 fails at 25 (17.2 intervals) and takes 50 (8.6); a length of 240 takes
  // 20, which is exactly 12. Beyond 6000 no listed step is enough and 1000 is used.
  for (float step : {10.0f, 20.0f, 25.0f, 50.0f, 100.0f, 200.0f, 250.0f, 500.0f}) {
    if (length / step <= 12.0f) return step;
  }
  return 1000.0f;
}

// Keeps references to the level, the tuning and the analysis, so it must not outlive them. It is
// made for a single picture: Draw paints onto the raster that the constructor filled with the
// background.
class Preview {
 public:
  // The margins are 70 pixels on the left, where the side view writes its height labels, and 40 on
  // the right. The height of 1000 has to hold the last legend row, which Draw puts at 968.
  Preview(const LevelData& level, const scenes::Tuning& tuning, const LevelAnalysis& analysis, int width)
      : m_Level(level), m_Tuning(tuning), m_Analysis(analysis), m_Raster(width, 1000, kBackground) {
    const float end = level.finishZ() + level.runOut;
    m_Left = 70.0f;
    m_Right = static_cast<float>(width) - 40.0f;
    // Pixels per unit of track length, with the run-out after the finish counted in. At a width of
    // 1800 the span is 1760 - 70 = 1690 pixels, so a level of 845 units gets 2 pixels per unit.
    // The track needs a length above zero for this division.
    m_Sx = (m_Right - m_Left) / end;
  }

  // The rows are matched by hand, so moving one panel or adding a line to it means checking its
  // neighbours. The analysis strip, for instance, starts at 710 and its scale labels end at 710 +
  // 44 + 70 + 22 = 846, which leaves room before the legend at 900.
  engine::RgbaImage Draw() {
    Header();
    TopView(150.0f, 330.0f);
    SideView(380.0f, 660.0f);
    AnalysisStrip(710.0f);
    Legend(900.0f);
    return m_Raster.image();
  }

 private:
  // Takes a position along the whole track, not within a stretch; callers add the stretch's z0
  // first. Nothing is clamped here.
  float X(float z) const { return m_Left + z * m_Sx; }

  void Header() {
    Raster& r = m_Raster;
    r.Text(m_Left, 48.0f, m_Level.name, 36.0f, kInk);
    const std::string file = std::filesystem::path(m_Level.source).filename().string();
    r.Text(m_Left, 80.0f,
           file + "  -  " + std::to_string(m_Level.track.size()) + " stretches, " +
               Number(m_Level.finishZ()) + " long, music " + m_Level.music,
           18.0f, kFaint);
    // The offered shapes, in button order.
    float x = m_Left;
    r.Text(x, 116.0f, "Shapes offered:", 20.0f, kInk);
    x += r.TextWidth("Shapes offered:", 20.0f) + 14.0f;
    for (std::size_t i = 0; i < m_Level.shapes.size(); ++i) {
      const Shapes s = m_Level.shapes[i];
      const std::string text =
          std::to_string(i + 1) + " " + Label(s) + " (" + std::string(ShapeName(s)) + ")";
      // The chip is measured before it is drawn, with 10 pixels of padding on either side of the
      // text, because the coloured box has to go down first and the white text over it.
      const float w = r.TextWidth(text, 18.0f) + 20.0f;
      r.Rect(x, 97.0f, x + w, 123.0f, ShapeColor(s));
      r.Text(x + 10.0f, 116.0f, text, 18.0f, engine::Colors::white);
      x += w + 10.0f;
    }
    // The expected time, green inside 25 to 60 s.
    const bool ok = m_Analysis.finishable() && m_Analysis.lastsWell();
    // The expected seconds are read only when the level can be finished. When it cannot, ok is
    // false as well, so this line and the one under it both turn red.
    const std::string time = m_Analysis.finishable()
                                 ? "Well played: " + scenes::FormatSeconds(m_Analysis.expectedSeconds)
                                 : "No way through with the offered shapes";
    const float right = m_Right;
    r.Text(right, 48.0f, time, 30.0f, ok ? kGood : kBad, TextAlign::Right);
    r.Text(right, 80.0f,
           ok ? "a level should last 25 to 60 s" : "a level should last 25 to 60 s: it does not", 18.0f,
           ok ? kFaint : kBad, TextAlign::Right);
    if (!m_Analysis.unusedShapes.empty()) {
      std::string names;
      for (Shapes s : m_Analysis.unusedShapes) names += (names.empty() ? "" : ", ") + Label(s);
      r.Text(right, 116.0f, "never worth taking: " + names, 18.0f, kBad, TextAlign::Right);
    }
  }

  void Scale(float y) {
    Raster& r = m_Raster;
    const float end = m_Level.finishZ() + m_Level.runOut;
    // Computed from the same end as m_Sx, so every scale in the picture carries the same ticks at
    // the same columns.
    const float step = ScaleStep(end);
    r.Rect(m_Left, y, X(end), y + 1.5f, kFaint);
    // The small allowance keeps the last tick when adding up steps lands a hair past the end. A
    // level of 400 units takes a step of 50 and shows nine ticks, from 0 to 400.
    for (float z = 0.0f; z <= end + 0.01f; z += step) {
      r.Rect(X(z) - 0.75f, y, X(z) + 0.75f, y + 7.0f, kFaint);
      r.Text(X(z), y + 22.0f, Number(z), 14.0f, kFaint, TextAlign::Center);
    }
  }

  void PanelTitle(float y, const std::string& title) { m_Raster.Text(m_Left, y, title, 16.0f, kFaint); }

  // From above: z to the right, x down (the left side of the track on top).
  void TopView(float top, float bottom) {
    Raster& r = m_Raster;
    PanelTitle(top - 8.0f, "FROM ABOVE (across x2)");
    float maxWidth = m_Level.width;
    for (const StretchData& s : m_Level.track) maxWidth = std::max(maxWidth, s.width);
    const float mid = (top + bottom) / 2.0f - 10.0f;
    // Widths are drawn at twice the lengthwise scale unless the widest stretch would then outgrow
    // the panel. Between rows 150 and 330 there are 130 pixels for it: a width of 10 allows 13
    // pixels per unit, so with 2 pixels per unit of length the doubled value, 4, is used.
    m_Across = std::min(2.0f * m_Sx, (bottom - top - 50.0f) / maxWidth);
    // Refers to mid and, through this, to m_Across, so it may be called only after both are set
    // and while TopView runs. TopProp receives a copy, but that copy still refers to the same mid.
    auto Y = [&](float x) { return mid + x * m_Across; };
    const float end = m_Level.finishZ() + m_Level.runOut;
    r.Rect(m_Left, top, X(end), bottom - 40.0f, kGrass);
    for (std::size_t i = 0; i < m_Level.track.size(); ++i) {
      const StretchData& s = m_Level.track[i];
      const float y0 = Y(-s.width / 2.0f), y1 = Y(s.width / 2.0f);
      r.Rect(X(s.z0), y0, X(s.z1), y1, TerrainColor(s.terrain));
      Texture(s, y0, y1);
      // Where each stretch starts, with its index as the file counts it.
      r.Rect(X(s.z0) - 0.5f, y0, X(s.z0) + 0.5f, y1, kInk.WithAlpha(0.35f));
      // The index appears only on a stretch wider than 18 pixels, so that numbers of short
      // stretches do not run into each other. At 2 pixels per unit that means longer than 9 units.
      if (X(s.z1) - X(s.z0) > 18.0f) r.Text(X(s.z0) + 3.0f, y0 + 13.0f, std::to_string(i), 12.0f, kInk);
    }
    // The run-out after the finish.
    const StretchData& last = m_Level.track.back();
    r.Rect(X(m_Level.finishZ()), Y(-last.width / 2.0f), X(end), Y(last.width / 2.0f),
           TerrainColor(Terrain::Untagged).WithAlpha(0.6f));
    // Props wait for a second pass because marks can reach past the end of their stretch, a long
    // crowd above all. Drawn in the first pass, they would be painted over by the ground of the
    // next stretch.
    for (const StretchData& s : m_Level.track) {
      for (const PropData& p : s.props) TopProp(s, p, Y);
    }
    // The gate stands one unit beyond the last stretch on both sides, while the start line ends at
    // the edges of the first stretch.
    StartAndFinish(Y(-last.width / 2.0f - 1.0f), Y(last.width / 2.0f + 1.0f),
                   Y(-m_Level.track[0].width / 2.0f), Y(m_Level.track[0].width / 2.0f));
    Scale(bottom - 34.0f);
  }

  // Stairs as treads, a bridge as planks, a cliff's wall as a dark band.
  void Texture(const StretchData& s, float y0, float y1) {
    Raster& r = m_Raster;
    if (s.terrain == Terrain::StairSlope || s.terrain == Terrain::Bridge) {
      const float step = s.terrain == Terrain::StairSlope ? 1.0f : 1.5f;
      // Starts one step in, since TopView draws the line at the stretch's start itself, and stops
      // before z1. A bridge of 6 units gets lines at 1.5, 3 and 4.5.
      for (float z = s.z0 + step; z < s.z1; z += step) {
        r.Rect(X(z) - 0.5f, y0, X(z) + 0.5f, y1, kInk.WithAlpha(0.3f));
      }
    }
    if (s.terrain == Terrain::Cliff) r.Rect(X(s.z0), y0, X(s.z0) + 4.0f, y1, kInk.WithAlpha(0.6f));
  }

  // A template because the mapping is a lambda of TopView, whose type has no name to write here. Y
  // turns a position across the track into a pixel row, with 0 at the middle.
  template <class YOf>
  void TopProp(const StretchData& s, const PropData& p, YOf Y) {
    Raster& r = m_Raster;
    const float z = s.z0 + p.at;
    const float x = X(z);
    const Color c = PropColor(p.type);
    const Color edge = kInk.WithAlpha(0.8f);
    // An empty list of positions means different things by kind. Balloons, obstacles and buckets
    // then fill the four lanes and a water ball sits in the middle, while a decoration, which
    // reads p.x directly, draws nothing. The kinds that span the track or stand beside it do not
    // look at the list.
    std::vector<float> across = p.x;
    if (across.empty() &&
        (p.type == PropType::Balloon || p.type == PropType::Obstacle || p.type == PropType::Bucket)) {
      across = {-3.75f, -1.25f, 1.25f, 3.75f};  // every lane
    }
    if (across.empty() && p.type == PropType::WaterBall) across = {0.0f};
    const float half = s.width / 2.0f;
    switch (p.type) {
      case PropType::Balloon:
      case PropType::WaterBall:
        for (float ax : across) {
          // The dark disc goes first and the smaller coloured one over it, which leaves a rim of
          // 1.5 pixels. The boxes below get their outline the same way.
          r.Disc({x, Y(ax)}, 6.0f, edge);
          r.Disc({x, Y(ax)}, 4.5f, c);
        }
        break;
      case PropType::Obstacle:
      case PropType::Bucket: {
        const float h = p.type == PropType::Obstacle ? 6.0f : 4.5f;
        for (float ax : across) {
          r.Rect(x - h - 1.0f, Y(ax) - h - 1.0f, x + h + 1.0f, Y(ax) + h + 1.0f, edge);
          r.Rect(x - h, Y(ax) - h, x + h, Y(ax) + h, c);
        }
        break;
      }
      case PropType::TrainBlocker:
        r.Rect(x - 7.0f, Y(-half - 2.0f), x + 7.0f, Y(half + 2.0f), edge);
        r.Rect(x - 5.5f, Y(-half - 1.5f), x + 5.5f, Y(half + 1.5f), c);
        break;
      case PropType::LevelCrossing:
        // Each round paints 4 pixels of colour and 4 of ink, and std::min cuts the last bars at
        // the edge of the track. Over 30 pixels the last round starts at 24: colour to 28, ink to
        // 30.
        for (float y = Y(-half); y < Y(half); y += 8.0f) {
          r.Rect(x - 2.5f, y, x + 2.5f, std::min(y + 4.0f, Y(half)), c);
          r.Rect(x - 2.5f, y + 4.0f, x + 2.5f, std::min(y + 8.0f, Y(half)), kInk);
        }
        break;
      case PropType::BoatStopper:
        r.Rect(x - 3.0f, Y(-half), x + 3.0f, Y(half), edge);
        r.Rect(x - 1.5f, Y(-half), x + 1.5f, Y(half), c);
        break;
      case PropType::LaserGate:
        r.Rect(x - 1.0f, Y(-half), x + 1.0f, Y(half), c);
        r.Disc({x, Y(-half)}, 3.5f, kInk);
        r.Disc({x, Y(half)}, 3.5f, kInk);
        break;
      case PropType::Crowd: {
        // The band starts at the prop's own position and covers count times spacing: 10 at a
        // spacing of 1.5 make 15 units. Any side other than Left or Right sets both flags below,
        // so a band appears along both edges, 2.5 units outside the track.
        const float length = static_cast<float>(p.count) * p.spacing;
        const bool left = p.side != scenes::Side::Right, right = p.side != scenes::Side::Left;
        if (left) r.Rect(x, Y(-half - 2.5f) - 3.0f, X(z + length), Y(-half - 2.5f) + 3.0f, c);
        if (right) r.Rect(x, Y(half + 2.5f) - 3.0f, X(z + length), Y(half + 2.5f) + 3.0f, c);
        break;
      }
      case PropType::Decoration:
        for (float ax : p.x) {
          // Decorations may stand far from the track, so the mark is pulled in to at most 9 units
          // beyond the edge. On a track 10 wide, an x of 40 is drawn at 5 + 9 = 14. Without this
          // the mark could land in another panel.
          const float y = std::clamp(Y(ax), Y(-half - 9.0f), Y(half + 9.0f));
          r.Disc({x, y}, 4.0f, c);
        }
        break;
    }
  }

  // The four arguments are pixel rows that TopView has already mapped; only the columns are worked
  // out here.
  void StartAndFinish(float finishTop, float finishBottom, float startTop, float startBottom) {
    Raster& r = m_Raster;
    r.Rect(X(0.0f) - 1.5f, startTop, X(0.0f) + 1.5f, startBottom, engine::Colors::white);
    r.Text(X(0.0f) + 3.0f, startBottom + 13.0f, "start", 12.0f, kInk);
    // The finish gate: a chequered band.
    const float x = X(m_Level.finishZ());
    const float cell = 4.0f;
    int row = 0;
    for (float y = finishTop; y < finishBottom; y += cell, ++row) {
      for (int col = 0; col < 2; ++col) {
        // The sum of row and column alternates between even and odd, which gives the chequers. The
        // two columns lie on either side of the finish, from x - 4 to x + 4, and the last row is
        // cut at finishBottom.
        const Color c = (row + col) % 2 ? kInk : engine::Colors::white;
        r.Rect(x - cell + col * cell, y, x + col * cell, std::min(y + cell, finishBottom), c);
      }
    }
    r.Text(x, finishTop - 4.0f, "FINISH", 13.0f, kInk, TextAlign::Center);
  }

  // From the side: z to the right, heights up.
  void SideView(float top, float bottom) {
    Raster& r = m_Raster;
    float lo = 0.0f, hi = 0.0f;
    for (const StretchData& s : m_Level.track) {
      // The range starts from 0 on both ends, so ground level zero is always in view. It also has
      // to take in the beds and floors drawn further down, with the same levelBefore - depth, or
      // they would sink below the panel.
      lo = std::min({lo, s.y0, s.y1, s.levelBefore});
      hi = std::max({hi, s.y0, s.y1, s.levelBefore});
      if (s.terrain == Terrain::Gap) lo = std::min(lo, s.levelBefore - s.depth);
      if (s.terrain == Terrain::Water) lo = std::min(lo, s.levelBefore - s.depth);
      if (s.terrain == Terrain::Bridge) lo = std::min(lo, s.levelBefore - kBridgeWater);
    }
    const float ground = bottom - 40.0f;
    const float room = ground - top - 30.0f;
    // Heights are enlarged four times unless that would not fit. With 210 pixels of room and
    // heights from 0 to 31, the range is 35 and 6 pixels per unit fit; at 2 pixels per unit of
    // length that is an enlargement of 3 instead of 4. The lower bound of 8 treats a nearly flat
    // level as 8 units high.
    const float sy = std::min(m_Sx * 4.0f, room / std::max(hi - lo + 4.0f, 8.0f));
    const float exaggeration = sy / m_Sx;
    PanelTitle(top - 8.0f,
               "FROM THE SIDE (heights x" + Number(exaggeration, exaggeration < 10 ? 1 : 0) + ")");
    const float base = ground;  // the bottom of the earth
    // Rows grow downwards, so heights are subtracted. The lowest point keeps 10 pixels and 2 units
    // of earth below it: with ground at 620 and 8 pixels per unit it lands on row 620 - 10 - 16 =
    // 594.
    auto Y = [&](float y) { return ground - 10.0f - (y - lo + 2.0f) * sy; };
    const float end = m_Level.finishZ() + m_Level.runOut;
    r.Rect(m_Left, top, X(end), base, Hex("#e3ecf3"));  // sky
    for (std::size_t i = 0; i < m_Level.track.size(); ++i) {
      const StretchData& s = m_Level.track[i];
      const Color c = TerrainColor(s.terrain);
      switch (s.terrain) {
        case Terrain::Water: {
          const float bed = s.levelBefore - s.depth;
          r.Rect(X(s.z0), Y(bed), X(s.z1), base, TerrainColor(Terrain::Cliff));
          r.Rect(X(s.z0), Y(s.y0), X(s.z1), Y(bed), c);
          break;
        }
        case Terrain::Gap: {
          const float floor = s.levelBefore - s.depth;
          r.Rect(X(s.z0), Y(floor), X(s.z1), base, TerrainColor(Terrain::Cliff));
          // The open pit is painted in the sky's colour, as is the space under a bridge. These
          // values have to stay equal to the sky drawn before the loop, or the openings show as
          // patches.
          r.Rect(X(s.z0), Y(s.levelBefore), X(s.z1), Y(floor), Hex("#e3ecf3"));
          // The far wall to climb out on.
          r.Rect(X(s.z1) - 2.0f, Y(s.y1), X(s.z1), Y(floor), TerrainColor(Terrain::Cliff));
          break;
        }
        case Terrain::StairSlope: {
          std::vector<Vector2> steps{{X(s.z0), base}};
          // One step per unit of length, rounded, and at least one so that the divisions by n hold
          // for a very short stretch. A length of 6.4 gives 6 steps.
          const int n = std::max(1, static_cast<int>(std::round(s.length)));
          for (int k = 0; k < n; ++k) {
            const float z0 = s.z0 + s.length * k / n, z1 = s.z0 + s.length * (k + 1) / n;
            // Each tread lies at the height of its far end, so the first is already one riser up
            // and the last meets y1. Climbing from 0 to 2 in four steps gives 0.5, 1, 1.5 and 2.
            const float y = s.y0 + (s.y1 - s.y0) * (k + 1) / n;
            steps.push_back({X(z0), Y(y)});
            steps.push_back({X(z1), Y(y)});
          }
          steps.push_back({X(s.z1), base});
          r.Polygon(steps, c);
          break;
        }
        default:
          r.Polygon({{X(s.z0), base}, {X(s.z0), Y(s.y0)}, {X(s.z1), Y(s.y1)}, {X(s.z1), base}}, c);
          // The bridge was just filled down to the base like solid ground. Sky now covers all but
          // the top 4 pixels, which remain as the deck, and water goes over the lower part of that
          // sky, so this order matters.
          if (s.terrain == Terrain::Bridge) {
            r.Rect(X(s.z0), Y(s.y0) + 4.0f, X(s.z1), base, Hex("#e3ecf3"));
            r.Rect(X(s.z0), Y(s.levelBefore - kBridgeWater), X(s.z1), base, TerrainColor(Terrain::Water));
            r.Rect(X(s.z0), Y(s.y0) - 6.0f, X(s.z1), Y(s.y0) - 4.5f, c);  // its rail
          }
          break;
      }
      r.Rect(X(s.z0) - 0.5f, Y(hi) - 16.0f, X(s.z0) + 0.5f, base, kInk.WithAlpha(0.12f));
      // Props that stand up: a small mark on the ground.
      for (const PropData& p : s.props) {
        if (p.type == PropType::Crowd || p.type == PropType::Decoration) continue;
        const float z = s.z0 + p.at;
        const float y = Y(s.SurfaceAt(z));
        // Marks scale with the heights, 4 units for a train blocker and 1.6 for the rest, but
        // never fall below 6 pixels. At 3 pixels per unit, 1.6 units would be 4.8 and are raised
        // to 6.
        const float h = p.type == PropType::TrainBlocker ? 4.0f * sy : 1.6f * sy;
        r.Rect(X(z) - 3.0f, y - std::max(h, 6.0f), X(z) + 3.0f, y, PropColor(p.type));
      }
    }
    // The run-out and the finish gate.
    const float fy = Y(m_Level.finishY());
    r.Rect(X(m_Level.finishZ()), fy, X(end), base, TerrainColor(Terrain::Untagged).WithAlpha(0.6f));
    // The pole and its flag have a fixed size in pixels, so they look the same however much the
    // heights are enlarged.
    r.Rect(X(m_Level.finishZ()) - 1.5f, fy - 40.0f, X(m_Level.finishZ()) + 1.5f, fy, kInk);
    r.Rect(X(m_Level.finishZ()) - 1.5f, fy - 40.0f, X(m_Level.finishZ()) + 14.0f, fy - 30.0f, kInk);
    // A height scale: the ground levels at the left.
    for (float y : {lo, hi}) {
      r.Text(m_Left - 8.0f, Y(y) + 5.0f, Number(y), 13.0f, kFaint, TextAlign::Right);
      r.Rect(m_Left - 5.0f, Y(y) - 0.5f, m_Left, Y(y) + 0.5f, kFaint);
    }
    Scale(bottom - 34.0f);
  }

  // Per stretch, the shape a well-played run takes there and its lead over the next one.
  void AnalysisStrip(float top) {
    Raster& r = m_Raster;
    PanelTitle(top - 8.0f,
               "WELL PLAYED: the shape on each stretch, and the seconds it gains on the next offered one");
    const float h = 44.0f;
    for (std::size_t i = 0; i < m_Level.track.size(); ++i) {
      const StretchData& s = m_Level.track[i];
      // Entries are matched by position, so the analysis must hold one for each stretch of this
      // very level, in track order.
      const scenes::StretchAnalysis& a = m_Analysis.stretches[i];
      // A part stores only where it begins, counted from the start of its stretch; it ends where
      // the next begins or at the stretch's end. With parts from 0 and 25 on a stretch from 100 to
      // 140, the first covers 100 to 125 and the second 125 to 140.
      auto partEnd = [&](std::size_t j) {
        return j + 1 < a.planned.size() ? X(s.z0 + a.planned[j + 1].from) : X(s.z1);
      };
      for (std::size_t j = 0; j < a.planned.size(); ++j) {
        const float x0 = X(s.z0 + a.planned[j].from), x1 = partEnd(j);
        if (x1 - x0 < 1.0f) continue;
        r.Rect(x0 + 0.5f, top, x1 - 0.5f, top + h, ShapeColor(a.planned[j].shape));
        const std::string name = Label(a.planned[j].shape);
        if (x1 - x0 > r.TextWidth(name, 15.0f) + 6.0f) {
          r.Text((x0 + x1) / 2.0f, top + 19.0f, name, 15.0f, engine::Colors::white, TextAlign::Center);
        }
      }
      // A part without length (the climb up a wall, getting past a prop) shows as a marked sliver.
      for (std::size_t j = 0; j < a.planned.size(); ++j) {
        // A second pass, so that a sliver lies on top of the full bars next to it, which would
        // otherwise cover half of it.
        const float x0 = X(s.z0 + a.planned[j].from);
        if (partEnd(j) - x0 >= 1.0f) continue;
        r.Rect(x0 - 5.0f, top - 4.0f, x0 + 5.0f, top + h + 4.0f, kInk);
        r.Rect(x0 - 3.5f, top - 2.5f, x0 + 3.5f, top + h + 2.5f, ShapeColor(a.planned[j].shape));
      }
      if (a.planned.empty()) r.Rect(X(s.z0), top, X(s.z1), top + h, kBad);
      const float x0 = X(s.z0), x1 = X(s.z1);
      std::string lead;
      // The text depends on how the stretch is passed. No fastest shape and at most one part reads
      // "blocked"; several parts get no text, as a single lead would not describe them. Without a
      // runner-up it reads "only", but not in a level that offers one shape, where that is plain.
      // Otherwise it is the lead, such as "+1.4 s".
      if (a.fastest == Shapes::None) {
        lead = a.planned.size() > 1 ? "" : "blocked";
      } else if (a.planned.size() > 1) {
        lead = "";
      } else if (a.runnerUp == Shapes::None) {
        lead = m_Level.shapes.size() > 1 ? "only" : "";
      } else {
        lead = "+" + Number(a.lead, 1) + " s";
      }
      // The lead belongs to the fastest shape, not to the one whose bar is drawn. When the run
      // stays in another shape, the text says so instead of crediting that shape with the lead.
      if (a.planned.size() == 1 && a.planned[0].shape != a.fastest && a.fastest != Shapes::None) {
        lead = "keeps " + Label(a.planned[0].shape);
      }
      if (!lead.empty() && x1 - x0 > r.TextWidth(lead, 13.0f) + 6.0f) {
        r.Text((x0 + x1) / 2.0f, top + 37.0f, lead, 13.0f, engine::Colors::white, TextAlign::Center);
      }
    }
    // Where the well-played run is at each 10 s mark.
    double t = 0.0;
    double next = 10.0;
    for (std::size_t i = 0; i < m_Level.track.size(); ++i) {
      const StretchData& s = m_Level.track[i];
      const scenes::StretchAnalysis& a = m_Analysis.stretches[i];
      for (std::size_t j = 0; j < a.planned.size(); ++j) {
        const float from = a.planned[j].from;
        const float to = j + 1 < a.planned.size() ? a.planned[j + 1].from : s.length;
        const double seconds = a.planned[j].seconds;
        // Places each mark by the share of the part's time that has passed, taking the speed as
        // even within the part. If a part of 8 s starts at t = 6 and runs from z 100 to 140, the
        // 10 s mark falls at (10 - 6) / 8 = half, so at 120. A long part can hold several marks,
        // hence the loop; parts that take no time are skipped, which also avoids dividing by zero.
        while (seconds > 0.0 && t + seconds >= next) {
          const float z = s.z0 + from + static_cast<float>((next - t) / seconds) * (to - from);
          r.Rect(X(z) - 0.75f, top + h, X(z) + 0.75f, top + h + 10.0f, kInk);
          r.Text(X(z), top + h + 24.0f, Number(next) + " s", 13.0f, kInk, TextAlign::Center);
          next += 10.0;
        }
        // Added after the marks, because next - t above counts from the start of the part.
        t += seconds;
      }
    }
    r.Text(m_Left, top + h + 48.0f,
           "A well-played run, from the motion rules of the shapes, each switch made in time. "
           "The look-ahead bot comes close to it; the plain bot and the computer racers take longer.",
           14.0f, kFaint);
    Scale(top + h + 70.0f);
  }

  // The mark a prop has in the view from above, small.
  void LegendMarker(PropType t, float cx, float cy) {
    Raster& r = m_Raster;
    const Color c = PropColor(t);
    const Color edge = kInk.WithAlpha(0.8f);
    // Mirrors the marks of TopProp without a track to measure against: kinds that span the track
    // shrink to a short piece about as high as a text row. A mark changed there has to be changed
    // here by hand.
    switch (t) {
      case PropType::Obstacle:
      case PropType::Bucket: {
        const float h = t == PropType::Obstacle ? 6.0f : 4.5f;
        r.Rect(cx - h - 1.0f, cy - h - 1.0f, cx + h + 1.0f, cy + h + 1.0f, edge);
        r.Rect(cx - h, cy - h, cx + h, cy + h, c);
        break;
      }
      case PropType::TrainBlocker:
        r.Rect(cx - 4.0f, cy - 9.0f, cx + 4.0f, cy + 9.0f, edge);
        r.Rect(cx - 3.0f, cy - 8.0f, cx + 3.0f, cy + 8.0f, c);
        break;
      case PropType::LevelCrossing:
        for (int k = 0; k < 4; ++k) {
          r.Rect(cx - 2.5f, cy - 8.0f + k * 4.0f, cx + 2.5f, cy - 6.0f + k * 4.0f, c);
          r.Rect(cx - 2.5f, cy - 6.0f + k * 4.0f, cx + 2.5f, cy - 4.0f + k * 4.0f, kInk);
        }
        break;
      case PropType::BoatStopper:
        r.Rect(cx - 3.0f, cy - 8.0f, cx + 3.0f, cy + 8.0f, edge);
        r.Rect(cx - 1.5f, cy - 8.0f, cx + 1.5f, cy + 8.0f, c);
        break;
      case PropType::LaserGate:
        r.Rect(cx - 1.0f, cy - 7.0f, cx + 1.0f, cy + 7.0f, c);
        r.Disc({cx, cy - 7.0f}, 3.0f, kInk);
        r.Disc({cx, cy + 7.0f}, 3.0f, kInk);
        break;
      case PropType::Crowd: r.Rect(cx - 8.0f, cy - 3.0f, cx + 8.0f, cy + 3.0f, c); break;
      case PropType::Decoration: r.Disc({cx, cy}, 4.0f, c); break;
      case PropType::Balloon:
      case PropType::WaterBall:
        r.Disc({cx, cy}, 6.0f, edge);
        r.Disc({cx, cy}, 4.5f, c);
        break;
    }
  }

  void Legend(float top) {
    Raster& r = m_Raster;
    float x = m_Left;
    r.Text(x, top, "Terrain:", 15.0f, kInk);
    x += r.TextWidth("Terrain:", 15.0f) + 10.0f;
    // The three lists of the legend are written out, so a new terrain, prop or shape has to be
    // added here to be explained. x moves on by the measured width of each name, which keeps
    // entries apart whatever their length.
    for (Terrain t : {Terrain::Untagged, Terrain::Sand, Terrain::Ice, Terrain::BoatPusher,
                      Terrain::StairSlope, Terrain::Cliff, Terrain::Water, Terrain::Bridge, Terrain::Gap}) {
      r.Rect(x, top - 13.0f, x + 22.0f, top + 3.0f, TerrainColor(t));
      const std::string name(scenes::TerrainName(t));
      r.Text(x + 27.0f, top, name, 14.0f, kInk);
      x += 27.0f + r.TextWidth(name, 14.0f) + 16.0f;
    }
    x = m_Left;
    const float y = top + 34.0f;
    r.Text(x, y, "Props:", 15.0f, kInk);
    x += r.TextWidth("Props:", 15.0f) + 10.0f;
    for (PropType t : {PropType::Balloon, PropType::Obstacle, PropType::Bucket, PropType::TrainBlocker,
                       PropType::LevelCrossing, PropType::BoatStopper, PropType::WaterBall,
                       PropType::LaserGate, PropType::Crowd, PropType::Decoration}) {
      LegendMarker(t, x + 7.0f, y - 5.0f);
      const std::string name(scenes::PropName(t));
      r.Text(x + 19.0f, y, name, 14.0f, kInk);
      x += 19.0f + r.TextWidth(name, 14.0f) + 16.0f;
    }
    x = m_Left;
    const float y2 = top + 68.0f;
    r.Text(x, y2, "Shapes:", 15.0f, kInk);
    x += r.TextWidth("Shapes:", 15.0f) + 10.0f;
    for (Shapes s :
         {Shapes::Human, Shapes::Car, Shapes::Parachute, Shapes::Boat, Shapes::ZombieTruck, Shapes::Scooter,
          Shapes::SnowBus, Shapes::QuadBike, Shapes::HeavyBike, Shapes::Tank, Shapes::AirPlane}) {
      r.Rect(x, y2 - 13.0f, x + 22.0f, y2 + 3.0f, ShapeColor(s));
      const std::string name = Label(s);
      // Shapes the level does not offer stay in the row, but with their names in the faint colour.
      r.Text(x + 27.0f, y2, name, 14.0f, m_Level.Offers(s) ? kInk : kFaint);
      x += 27.0f + r.TextWidth(name, 14.0f) + 16.0f;
    }
  }

  const LevelData& m_Level;
  const scenes::Tuning& m_Tuning;
  const LevelAnalysis& m_Analysis;
  Raster m_Raster;
  float m_Left = 0.0f;
  float m_Right = 0.0f;
  // Pixels per unit along the track.
  float m_Sx = 1.0f;
  // Pixels per unit across the track. TopView works it out on each call; the value given here is
  // never drawn with.
  float m_Across = 1.0f;
};

}  // namespace

// The analysis must come from this same level, since the panels look up its stretches by track
// index.
engine::RgbaImage DrawLevelPreview(const LevelData& level, const scenes::Tuning& tuning,
                                   const LevelAnalysis& analysis, int width) {
  // TopView reads the first and the last stretch without asking, so an empty track has to stop
  // here. The caller gets a default image.
  if (level.track.empty()) return {};
  Preview preview(level, tuning, analysis, width);
  return preview.Draw();
}

}  // namespace app
