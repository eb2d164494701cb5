#pragma once
// Animator controller files (assets/animators/*.json), read by the strict reader
// (scenes/DataReader.h) like every other designer file: a wrong, missing or unknown field is an
// error naming the file and the field, and a file with any problem gives no controller. What is
// read is handed to the engine as its plain controller (animation/AnimatorController.h).
//
//   {
//     "name": "runner",
//     "parameters": [{"name": "Fall", "type": "trigger"}, {"name": "IsClimb", "type": "bool"},
//                    {"name": "Idx", "type": "int", "default": 0}, {"name": "Speed", "type": "float"}],
//     "defaultState": "Run",
//     "clips": [
//       {"name": "Run", "length": 0.6, "loop": true,
//        "curves": [{"path": "Model", "property": "localPosition.y", "interpolation": "smooth",
//                    "keys": [[0, 0], [0.3, 0.1], [0.6, 0]]}],
//        "events": [{"time": 0.3, "operation": "Step", "argument": 1}]},
//       {"name": "Fall", "length": 1.0, "next": "Run", "curves": [...]}
//     ],
//     "transitions": [
//       {"from": "*", "to": "Fall", "conditions": [{"parameter": "Fall"}]},
//       {"from": "Run", "to": "Climb", "conditions": [{"parameter": "IsClimb", "value": true}]},
//       {"from": "*", "to": "Cheer", "conditions": [{"parameter": "Idx", "op": "==", "value": 1}]}
//     ]
//   }
//
// "name" is the file's name (without .json) when left out. One state per clip, named after it;
// "defaultState" is the first clip when left out. A clip that does not loop may name the state to
// go to when it ends ("next"). Curve properties: localPosition.x|y|z, localEulerAngles.x|y|z,
// localScale.x|y|z, localScale (all three axes), active (on when the value is 0.5 or more).
// "path" is "" (or left out) for the animator's own object, or a child path such as "Model/Arm".
// Keys are [time, value] or {"time", "value", "in", "out"} (slopes that override the
// interpolation's), in increasing time from 0 to the clip's length; "interpolation" is linear (the
// default), smooth or step (the default for "active"). An event calls its operation, with its
// argument (true or false, a number or a text), when the clip passes its time. Condition ops: a
// trigger takes none; bool "==" (the default) or "!="; int "==", "!=", ">", "<"; float ">", "<".

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "animation/AnimatorController.h"
#include "scenes/DataReader.h"

namespace scenes {

using AnimatorPtr = std::shared_ptr<const engine::AnimatorController>;
// Controllers by the name of their file without ".json" ("runner").
using Animators = std::map<std::string, AnimatorPtr, std::less<>>;

Loaded<AnimatorPtr> ParseAnimator(std::string_view text, const std::string& source);
Loaded<AnimatorPtr> LoadAnimatorFile(const std::string& path);
// Every *.json of the folder. Each name of `required` must be one of them ("<folder>/<name>.json:
// cannot open the file" otherwise); the first file with a problem gives the error.
Loaded<Animators> LoadAnimatorFolder(const std::string& folder,
                                     std::initializer_list<std::string_view> required);

}  // namespace scenes
