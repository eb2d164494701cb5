# Warnings for our own targets; third-party headers come in as system includes.
function(vorning_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wno-unused-parameter)
endfunction()

# The include folder of one library: build/include/<target>/<prefix> is a link to the library's
# source folder, so its headers are included as "<prefix>/Header.h" and a target sees the headers
# of the libraries it links and no others.
function(vorning_include_folder target prefix source_dir)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${source_dir}" "${root}/${prefix}" SYMBOLIC)
  set(VORNING_INCLUDE_ROOT "${root}" PARENT_SCOPE)
endfunction()

# A library of one module: every .cpp in the folder, public headers included as
# "<folder>/Header.h" through the library's own include folder.
function(vorning_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  get_filename_component(prefix "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  vorning_include_folder(${name} ${prefix} "${CMAKE_CURRENT_SOURCE_DIR}")
  target_include_directories(${name} ${scope} "${VORNING_INCLUDE_ROOT}")
  if(ARG_DEPS)
    target_link_libraries(${name} ${scope} ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS AND sources)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  if(sources)
    vorning_target_warnings(${name})
  endif()
endfunction()

# One test executable per test folder: every .cpp in it, registered with CTest.
function(vorning_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE VORNING_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets"
                                             VORNING_BINARY_DIR="${CMAKE_BINARY_DIR}")
  vorning_target_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

function(vorning_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  vorning_target_warnings(${name})
endfunction()
