#pragma once
// The AI racer's choice of shape: a fixed order of rules over what its two probes see (the front
// probe ahead, the ground probe below), its current shape, the level's offered shapes and the
// speed of its body. The first rule that matches decides. A pure function, so the table can be
// read and tested on its own; AIController feeds it and carries the result out.

#include <span>
#include <string>
#include <string_view>

#include "race/Shapes.h"

// What one probe found: nothing, or a collider with a terrain tag.
struct ProbeSight {
  bool hit = false;
  std::string tag;

  static ProbeSight Nothing() { return {}; }
  static ProbeSight Tagged(std::string_view t) { return {true, std::string(t)}; }
  bool Is(std::string_view t) const { return hit && tag == t; }
};

struct AiSenses {
  ProbeSight ahead;
  ProbeSight below;
  // Speed of the active shape's body, world units per second.
  float speed = 0.0f;
};

struct AiDecision {
  enum class Kind {
    Keep,           // no switch
    Switch,         // switch to `shape`
    RandomOffered,  // switch to an entry of the offered shapes drawn uniformly
  };
  Kind kind = Kind::Keep;
  Shapes shape = Shapes::None;
  // The rule that decided, 1 to 17, as the table below numbers them.
  int rule = 0;
};

// The rules, in order (offered(v): v is among `offered`):
//   1  nothing ahead, nothing below, current 14, offered(11)          -> 11
//   2  nothing ahead, nothing below, offered(12)                      -> 12
//   3  "StairSlope" ahead or below, offered(0)                        -> 0
//   4  "Cliff" ahead                                                  -> 14 if offered(14), else 0
//   5  "TrainBlocker" or "Untagged" ahead, offered(14)                -> 14
//   6  "Obstacle" or "Bucket" ahead                                   -> 13, offered or not
//   7  "Ball" ahead                                                   -> 4, offered or not
//   8  "BoatStopper" ahead                                            -> a random offered entry
//   9  "Water" or "BoatPusher" below, offered(3)                      -> 3
//   10 "Bridge" below                                                 -> 5 if offered(5), else 0
//   11 "Ice" below, offered(7)                                        -> 7
//   12 "Sand" below, offered(8)                                       -> 8
//   13 none of (something below and offered(11)), offered(4), offered(0) -> keep
//   14 speed below 0.5 and current 3, 4, 5 or 11                      -> 0
//   15 offered(4)                                                     -> 4
//   16 offered(11)                                                    -> 11
//   17 otherwise                                                      -> keep
// A decided shape equal to the current one is still reported as Switch; the switch itself then
// does nothing.
AiDecision DecideShape(const AiSenses& senses, Shapes current, std::span<const int> offered);
