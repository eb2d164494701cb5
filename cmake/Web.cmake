# The browser build (emcmake cmake ... -DVORNING_WEB_PREFIX=DIR; scripts/web does it all). The
# libraries come from VORNING_WEB_PREFIX, built for the web by scripts/web from Debian's source
# packages, and the header-only ones copied there; find_package and pkg_check_modules of the
# module folders find these instead of the machine's.
if(NOT VORNING_WEB_PREFIX OR NOT EXISTS "${VORNING_WEB_PREFIX}/done")
  message(FATAL_ERROR "VORNING_WEB_PREFIX must name the libraries built by scripts/web")
endif()
set(web "${VORNING_WEB_PREFIX}")

# What emscripten's C++ library lacks of C++20 (src/platform/web); C++ exceptions on; threads (the
# game makes its sounds on a thread of its own).
add_compile_options(-pthread "$<$<COMPILE_LANGUAGE:CXX>:-fexceptions>"
                    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-isystem ${CMAKE_SOURCE_DIR}/src/platform/web/include>"
                    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform/web/StdCompat.h>"
                    "$<$<COMPILE_LANGUAGE:CXX>:-I${CMAKE_SOURCE_DIR}/src/platform>"
                    # The coroutine types are the experimental ones under their std names.
                    "$<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>"
                    # EM_ASM blocks name their arguments $0, $1, ...
                    "$<$<COMPILE_LANGUAGE:CXX>:-Wno-dollar-in-identifier-extension>")
add_link_options(-pthread -fexceptions)

function(vorning_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
  endif()
  if(ARG_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
  endif()
endfunction()

vorning_web_library(SDL2::SDL2 INCLUDES "${web}/include/SDL2" LIBS "${web}/lib/libSDL2.a")
vorning_web_library(PkgConfig::BULLET INCLUDES "${web}/include/bullet"
                    LIBS "${web}/lib/libBulletDynamics.a;${web}/lib/libBulletCollision.a;${web}/lib/libLinearMath.a")
vorning_web_library(SQLite::SQLite3 INCLUDES "${web}/include" LIBS "${web}/lib/libsqlite3.a")
vorning_web_library(nlohmann_json::nlohmann_json INCLUDES "${web}/include")
vorning_web_library(glm::glm INCLUDES "${web}/include")
vorning_web_library(CLI11::CLI11 INCLUDES "${web}/include")
# OpenGL ES 3.0 comes with emscripten (WebGL 2); no loader.
vorning_web_library(PkgConfig::EPOXY)

set(VORNING_WEB_PROVIDED SDL2 SQLite3 nlohmann_json glm CLI11 PkgConfig)
macro(find_package name)
  if(NOT "${name}" IN_LIST VORNING_WEB_PROVIDED)
    _find_package(${ARGV})
  endif()
endmacro()
macro(pkg_check_modules)
endmacro()
