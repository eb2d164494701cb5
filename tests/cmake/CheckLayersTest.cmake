# Runs cmake/CheckLayers.cmake on a small tree written here: every offence it should list is listed,
# with its file and line, and nothing else; the same tree without the offences passes.
cmake_minimum_required(VERSION 3.25)

function(put path text)
  file(WRITE "${WORK}/tree/${path}" "${text}\n")
endfunction()

function(run_check out_lines out_rc)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${WORK}/tree" "-DSTAMP=${WORK}/stamp" -P "${CHECK}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  string(REPLACE "\n" ";" lines "${out}${err}")
  list(FILTER lines INCLUDE REGEX "^(src|app|tests|bench)/")
  list(SORT lines)
  set(${out_lines} "${lines}" PARENT_SCOPE)
  set(${out_rc} "${rc}" PARENT_SCOPE)
endfunction()

set(failures 0)
# expect(what <condition words>...): counts a failure when the condition does not hold.
function(expect what)
  if(NOT (${ARGN}))
    message(NOTICE "FAILED: ${what}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")

# What is allowed.
put("src/platform/engine/CMakeLists.txt" "vorning_module(vr_engine)")
put("src/platform/engine/World.h" "#pragma once\n#include <vector>\n#include \"engine/Object.h\"")
put("src/platform/physics/CMakeLists.txt" "vorning_module(vr_physics DEPS vr_engine PRIVATE_DEPS Bullet)")
put("src/platform/physics/PhysicsInternal.h" "#pragma once\n#include <btBulletDynamicsCommon.h>\nclass btRigidBody;")
put("src/platform/physics/Rigidbody.cpp" "#include \"physics/PhysicsInternal.h\"\n#include \"engine/World.h\"")
put("src/platform/render/CMakeLists.txt" "vorning_module(vr_render DEPS vr_engine)")
put("src/platform/render/Window.cpp" "#include <SDL.h>\n#include <epoxy/gl.h>")
put("src/core/CMakeLists.txt" "vorning_module(vr_core DEPS vr_engine)")
put("src/core/Channel.h" "#pragma once\n#include \"engine/World.h\"")
put("src/race/CMakeLists.txt" "vorning_module(vr_race DEPS vr_engine vr_physics\n                            vr_core)")
put("src/race/Level.h" "#pragma once\nint a[2] = {1, 2}; // [ and ; on a line count as one line\n#include \"core/Channel.h\"\n#include \"race/Shapes.h\"\n#include \"physics/Rigidbody.h\"")
put("src/levels/CMakeLists.txt" "vorning_module(vr_levels DEPS vr_race vr_core)")
put("src/levels/Manager.cpp" "#include \"race/Level.h\"")
put("src/scenes/CMakeLists.txt" "vorning_module(vr_scenes DEPS vr_levels vr_race)")
put("src/scenes/Game.cpp" "#include \"levels/Manager.h\"\n#include \"race/Level.h\"")
put("app/Windowed.cpp" "#include \"scenes/Game.h\"\n#include \"render/Window.h\"")
put("tests/platform/physics/BodyTest.cpp" "#include <btBulletDynamicsCommon.h>\n#include \"physics/PhysicsInternal.h\"")
put("tests/race/LevelTest.cpp" "#include \"scenes/Game.h\"\n#include \"app/Runner.h\"")
put("bench/physics/Bare.cpp" "#include <btBulletDynamicsCommon.h>")

run_check(lines rc)
expect("a clean tree passes (exit ${rc}: ${lines})" rc EQUAL 0)
expect("a clean tree lists nothing (${lines})" NOT lines)
expect("a clean tree writes the stamp" EXISTS "${WORK}/stamp")
file(REMOVE "${WORK}/stamp")

# One of each offence.
put("src/race/Upward.cpp" "// a comment; with [brackets]\n\n#include \"levels/Manager.h\"\n#include \"scenes/Game.h\"\n#include \"app/Runner.h\"\n#include <SDL.h>\n#include <SDL2/SDL_events.h>\n#include \"physics/PhysicsInternal.h\"")
put("src/core/Gl.cpp" "#include <epoxy/gl.h>\n#include <GL/gl.h>\n#include <LinearMath/btVector3.h>")
put("src/platform/engine/Game.h" "#pragma once\n#include \"race/Level.h\"\nunion SDL_Event;")
put("src/platform/render/Window.h" "#pragma once\nstruct SDL_Window;")
put("app/Main.cpp" "#include <SDL.h>")
put("tests/race/BodyTest.cpp" "#include \"physics/PhysicsInternal.h\"")
put("src/extra/Thing.h" "#pragma once")
put("src/race/CMakeLists.txt" "vorning_module(vr_race DEPS vr_engine vr_physics\n                            vr_core vr_levels)")
put("src/platform/physics/CMakeLists.txt" "vorning_module(vr_physics DEPS vr_engine vr_core)")

set(expected
    "app/Main.cpp:1: SDL.h: SDL, Bullet and GL headers are the platform's own"
    "src/core/Gl.cpp:1: epoxy/gl.h: SDL, Bullet and GL headers are the platform's own"
    "src/core/Gl.cpp:2: GL/gl.h: SDL, Bullet and GL headers are the platform's own"
    "src/core/Gl.cpp:3: LinearMath/btVector3.h: SDL, Bullet and GL headers are the platform's own"
    "src/extra: a game folder that is not in the layer table of cmake/CheckLayers.cmake"
    "src/platform/engine/Game.h:2: race/Level.h: src/platform knows nothing of the game"
    "src/platform/engine/Game.h:3: SDL_Event: a public header that declares an SDL or Bullet type"
    "src/platform/physics/CMakeLists.txt: vr_physics links vr_core: src/platform knows nothing of the game"
    "src/platform/render/Window.h:2: SDL_Window: a public header that declares an SDL or Bullet type"
    "src/race/CMakeLists.txt: vr_race links vr_levels: src/race may not use src/levels"
    "src/race/Upward.cpp:3: levels/Manager.h: src/race may not use src/levels (it uses only: core)"
    "src/race/Upward.cpp:4: scenes/Game.h: src/race may not use src/scenes (it uses only: core)"
    "src/race/Upward.cpp:5: app/Runner.h: the game does not know app/"
    "src/race/Upward.cpp:6: SDL.h: SDL, Bullet and GL headers are the platform's own"
    "src/race/Upward.cpp:7: SDL2/SDL_events.h: SDL, Bullet and GL headers are the platform's own"
    "src/race/Upward.cpp:8: physics/PhysicsInternal.h: a header private to src/platform/physics (it names SDL, Bullet or GL types)"
    "tests/race/BodyTest.cpp:1: physics/PhysicsInternal.h: a header private to src/platform/physics (it names SDL, Bullet or GL types)")
list(SORT expected)

run_check(lines rc)
expect("offences fail the check" NOT rc EQUAL 0)
expect("no stamp after a failure" NOT EXISTS "${WORK}/stamp")
foreach(line IN LISTS expected)
  list(FIND lines "${line}" at)
  expect("listed: ${line}" NOT at EQUAL -1)
endforeach()
foreach(line IN LISTS lines)
  list(FIND expected "${line}" at)
  expect("not expected: ${line}" NOT at EQUAL -1)
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} failure(s)")
endif()
message(STATUS "check layers: every offence listed, the clean tree passes")
