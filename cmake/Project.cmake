# Project-wide flags and the helpers each folder's CMakeLists.txt uses.
add_compile_options(-Wall -Wextra)
if(SLOT_WERROR)
  add_compile_options(-Werror)
endif()
if(SLOT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  # g++ 12 reports false "maybe uninitialized" warnings inside the standard library under the sanitizers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=address,undefined)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# slot_library(<name> SOURCES ... [DEPS ...])
# One static library per folder, with an include root of its own (see Layers.cmake): code includes
# "engine/GameObject.h", "core/AppConst.h" and so on, and sees the headers of what it links only.
function(slot_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  slot_layer_library(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# slot_test(<name> SOURCES ... [DEPS ...]): a GoogleTest program whose cases
# ctest runs one by one (so they run in parallel).
include(GoogleTest)
function(slot_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  slot_layer_user(${name})
  target_compile_definitions(${name} PRIVATE
    SLOT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SLOT_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT 120)
endfunction()

# slot_bench(<name> SOURCES ... [DEPS ...]): a Google Benchmark program, run on demand.
function(slot_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  slot_layer_user(${name})
endfunction()
