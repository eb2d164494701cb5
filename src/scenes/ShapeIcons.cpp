/*
 * Paints a white silhouette for a `Shapes` value by laying circles, lines and polygons over each
 * other on a 128 by 128 canvas whose y grows upwards (the runner's head is at y 104, a foot at
 * 14). PainterFor picks the drawing function, and ShapeIcons runs it for the values 0 to
 * kShapeCount - 1 on its first call and keeps the sprites. ShapeIcon and ShapeLabel then look a
 * value up by its number, so the enum's order and the label table have to agree.
 */
#include "scenes/ShapeIcons.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "ui/Sprites.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Rect;
using engine::SpritePainter;
using engine::Vector2;

const Color kInk = engine::Colors::white;

void Wheel(SpritePainter& p, float x, float y, float r) { p.FillCircle({x, y}, r, kInk); }

void Runner(SpritePainter& p) {
  p.FillCircle({72, 104}, 13, kInk);     // head
  p.Line({66, 86}, {54, 52}, 16, kInk);  // body, leaning into the run
  p.Line({62, 78}, {88, 66}, 10, kInk);  // front arm
  p.Line({62, 78}, {40, 84}, 10, kInk);  // back arm
  p.Line({54, 52}, {80, 34}, 11, kInk);  // front leg
  p.Line({80, 34}, {84, 14}, 11, kInk);
  p.Line({54, 52}, {36, 30}, 11, kInk);  // back leg
  p.Line({36, 30}, {18, 28}, 11, kInk);
}

// Shared by the jeep and the car, which differ in the rack alone. The cabin starts at y 66, two
// pixels inside the body that ends at 68, so the two join without a seam. The rack starts at 94,
// two pixels above the cabin's top at 92, which leaves a thin gap.
void CarBody(SpritePainter& p, bool roofRack) {
  p.FillRoundedRect(Rect(10, 36, 108, 32), 8, kInk);               // body
  p.FillPolygon({{30, 66}, {44, 92}, {88, 92}, {102, 66}}, kInk);  // cabin
  if (roofRack) p.FillRoundedRect(Rect(40, 94, 52, 8), 3, kInk);
  Wheel(p, 34, 34, 15);
  Wheel(p, 94, 34, 15);
}

void Glider(SpritePainter& p) {
  p.FillPolygon({{64, 112}, {122, 52}, {64, 70}, {6, 52}}, kInk);  // wings
  p.FillCircle({64, 84}, 11, kInk);                                // head
  p.Line({64, 72}, {64, 22}, 14, kInk);                            // body
  p.Line({64, 26}, {50, 10}, 8, kInk);
  p.Line({64, 26}, {78, 10}, 8, kInk);
}

void Boat(SpritePainter& p) {
  p.FillPolygon({{6, 54}, {122, 54}, {100, 22}, {24, 22}}, kInk);  // hull
  p.FillRoundedRect(Rect(36, 56, 44, 26), 5, kInk);                // cabin
  p.Line({84, 56}, {84, 112}, 6, kInk);                            // mast
  p.FillPolygon({{88, 110}, {88, 62}, {118, 62}}, kInk);           // flag sail
}

void ZombieTruck(SpritePainter& p) {
  p.FillRoundedRect(Rect(8, 46, 112, 40), 6, kInk);
  p.FillRoundedRect(Rect(62, 84, 44, 24), 5, kInk);
  for (int i = 0; i < 5; ++i) {  // spikes on the front
    // A spike is 9 high and starts where the one before it ended: y runs 48, 57, 66, 75, 84. The
    // bases lie on the body's right edge at x 120, and the tips at 127 stay inside the canvas.
    const float y = 48.0f + static_cast<float>(i) * 9.0f;
    p.FillPolygon({{120, y}, {127, y + 4.5f}, {120, y + 9}}, kInk);
  }
  Wheel(p, 32, 36, 22);
  Wheel(p, 96, 36, 22);
}

void Scooter(SpritePainter& p) {
  p.FillRoundedRect(Rect(26, 30, 70, 10), 4, kInk);  // deck
  p.Line({92, 36}, {104, 104}, 9, kInk);             // stem
  p.Line({90, 104}, {118, 104}, 9, kInk);            // handlebar
  Wheel(p, 26, 26, 14);
  Wheel(p, 100, 26, 14);
}

void Tank(SpritePainter& p) {
  p.FillRoundedRect(Rect(8, 18, 112, 30), 14, kInk);  // tracks
  p.FillRoundedRect(Rect(16, 46, 96, 20), 5, kInk);   // hull
  p.FillRoundedRect(Rect(34, 64, 48, 26), 10, kInk);  // turret
  p.Line({70, 78}, {124, 86}, 9, kInk);               // barrel
}

void SnowBus(SpritePainter& p) {
  p.FillRoundedRect(Rect(6, 34, 116, 64), 12, kInk);
  p.FillRoundedRect(Rect(4, 14, 54, 10), 5, kInk);  // skis
  p.FillRoundedRect(Rect(70, 14, 54, 10), 5, kInk);
  p.Line({30, 26}, {30, 36}, 6, kInk);
  p.Line({98, 26}, {98, 36}, 6, kInk);
}

void QuadBike(SpritePainter& p) {
  p.FillPolygon({{20, 50}, {108, 50}, {96, 74}, {34, 74}}, kInk);  // body
  p.FillRoundedRect(Rect(44, 74, 34, 12), 5, kInk);                // seat
  p.Line({96, 74}, {106, 96}, 7, kInk);                            // handlebar
  Wheel(p, 28, 36, 20);
  Wheel(p, 100, 36, 20);
}

void HeavyBike(SpritePainter& p) {
  p.FillPolygon({{30, 48}, {96, 48}, {86, 74}, {40, 70}}, kInk);  // tank and engine
  p.FillRoundedRect(Rect(26, 70, 40, 10), 5, kInk);               // seat
  p.Line({92, 56}, {106, 96}, 8, kInk);                           // fork
  Wheel(p, 24, 34, 20);
  Wheel(p, 104, 34, 20);
}

void Balloon(SpritePainter& p) {
  p.FillCircle({64, 80}, 42, kInk);                               // envelope
  p.FillPolygon({{30, 58}, {98, 58}, {74, 30}, {54, 30}}, kInk);  // the envelope's neck
  p.Line({54, 32}, {52, 20}, 4, kInk);                            // ropes
  p.Line({74, 32}, {76, 20}, 4, kInk);
  p.FillRoundedRect(Rect(48, 4, 32, 18), 4, kInk);  // basket
}

void HoverBoard(SpritePainter& p) {
  p.FillRoundedRect(Rect(8, 44, 112, 18), 9, kInk);
  p.FillRoundedRect(Rect(24, 26, 24, 10), 5, kInk);
  p.FillRoundedRect(Rect(80, 26, 24, 10), 5, kInk);
}

void NoShape(SpritePainter& p) {
  // A bold ring: "nothing here".
  p.Fill(Rect(16, 16, 96, 96), kInk, [](Vector2 q) {
    // Distance from the canvas centre: a pixel 36 away is painted, one 6 away falls in the hole.
    // The filled square reaches 48 from the centre, so the outer radius of 44 is not clipped.
    const float d = std::hypot(q.x - 64.0f, q.y - 64.0f);
    return d <= 44.0f && d >= 30.0f;
  });
}

using Painter = std::function<void(SpritePainter&)>;

// Some values share a drawing. The lambdas fix CarBody's flag so that it fits the one-argument
// Painter type. None, and a value that no case names, leave the switch and get the ring.
Painter PainterFor(Shapes shape) {
  switch (shape) {
    case Shapes::Human: return Runner;
    case Shapes::Jeep: return [](SpritePainter& p) { CarBody(p, true); };
    case Shapes::Car: return [](SpritePainter& p) { CarBody(p, false); };
    case Shapes::JumpSuite:
    case Shapes::Parachute: return Glider;
    case Shapes::Boat: return Boat;
    case Shapes::ZombieTruck: return ZombieTruck;
    case Shapes::Scooter: return Scooter;
    case Shapes::ArmyTank:
    case Shapes::Tank: return Tank;
    case Shapes::SnowBus: return SnowBus;
    case Shapes::QuadBike: return QuadBike;
    case Shapes::HeavyBike: return HeavyBike;
    case Shapes::HotBalloon:
    case Shapes::AirPlane: return Balloon;
    case Shapes::HoverBoard: return HoverBoard;
    case Shapes::None: break;
  }
  return NoShape;
}

}  // namespace

const std::vector<engine::SpritePtr>& ShapeIcons() {
  // The lambda runs once, when the function is first called; later calls return the same list, so
  // references to it stay valid. Each value gets a painter of its own, and pushing in value order
  // makes the index equal the value.
  static const std::vector<engine::SpritePtr> icons = [] {
    std::vector<engine::SpritePtr> out;
    for (int v = 0; v < kShapeCount; ++v) {
      const auto shape = static_cast<Shapes>(v);
      SpritePainter painter(kShapeIconSize, kShapeIconSize);
      PainterFor(shape)(painter);
      out.push_back(painter.ToSprite("icon_" + std::string(ShapeName(shape))));
    }
    return out;
  }();
  return icons;
}

engine::SpritePtr ShapeIcon(Shapes shape) {
  const int v = static_cast<int>(shape);
  // Checked before the cast to an unsigned index, where a negative value would turn into a huge
  // one.
  if (!IsShapeValue(v)) return nullptr;
  return ShapeIcons()[static_cast<std::size_t>(v)];
}

std::string_view ShapeLabel(Shapes shape) {
  // Must follow the enum's order: entry 11 is "car", entry 16 "none". Too many entries do not
  // compile, but too few would silently leave empty labels at the end.
  static constexpr std::array<std::string_view, kShapeCount> kLabels{
      "runner",      "jeep",     "jump suit", "boat",       "zombie truck", "scooter",
      "army tank",   "snow bus", "quad bike", "heavy bike", "hot balloon",  "car",
      "glider suit", "tank",     "balloon",   "hoverboard", "none"};
  const int v = static_cast<int>(shape);
  return IsShapeValue(v) ? kLabels[static_cast<std::size_t>(v)] : std::string_view("none");
}

}  // namespace scenes
