# One static library per folder: sources under src/, public headers under include/,
# tests beside them under tests/ (one test executable per library, cases discovered by CTest).
set(TERVANE_WARNINGS -Wall -Wextra -Wpedantic -Wno-gnu-zero-variadic-macro-arguments
    -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wnull-dereference)
# On in scripts/test (CI): a new warning fails the build instead of scrolling past.
option(TERVANE_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(TERVANE_WARNINGS_AS_ERRORS)
  list(APPEND TERVANE_WARNINGS -Werror)
  # With optimisation GCC 12 reports null dereferences, bounds and uninitialised reads inside
  # the standard library's inlined string and stream code, and a mismatched delete of asio's
  # coroutine frames, that cannot happen; in optimised builds they stay warnings.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    foreach(flow null-dereference array-bounds maybe-uninitialized stringop-overflow stringop-overread
                 mismatched-new-delete)
      list(APPEND TERVANE_WARNINGS $<$<CONFIG:Release,RelWithDebInfo>:-Wno-error=${flow}>)
    endforeach()
  endif()
endif()

# The heavy third-party headers, parsed once per target instead of once per file: the JSON
# tree and fmt under every unit of the libraries, GoogleTest under every test file.
function(tervane_precompile_headers target)
  target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <fmt/format.h> ${ARGN})
endfunction()

function(tervane_add_tests target)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    add_executable(${target}_tests ${tests})
    target_link_libraries(${target}_tests PRIVATE ${target} tervane_testing GTest::gmock_main)
    target_include_directories(${target}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_compile_options(${target}_tests PRIVATE ${TERVANE_WARNINGS})
    tervane_precompile_headers(${target}_tests <gtest/gtest.h> <gmock/gmock.h>)
    # Tests find their data through the environment, not __FILE__: ccache's base_dir makes
    # source paths relative to the build folder.
    gtest_discover_tests(${target}_tests DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "TERVANE_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}"
                 ENVIRONMENT_MODIFICATION "TERVANE_TEST_SOURCE_DIR=set:${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
endfunction()

# tervane_add_library(<target> [DEPS public...] [PRIVATE_DEPS private...])
function(tervane_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_options(${target} PRIVATE ${TERVANE_WARNINGS})
  tervane_precompile_headers(${target})
  tervane_add_tests(${target})
endfunction()
