# TERVANE_FUZZ builds the libFuzzer targets (the `fuzz` preset, with clang): every unit is
# instrumented for coverage and built with AddressSanitizer and UndefinedBehaviorSanitizer, and
# each fuzz/ folder of a library adds its targets through tervane_fuzz_target. The normal build
# neither needs clang nor builds any target.
option(TERVANE_FUZZ "Build the libFuzzer targets (clang, with the address and undefined-behaviour sanitizers)" OFF)
set(TERVANE_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz_targets.txt)
if(TERVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TERVANE_FUZZ needs clang (cmake --preset fuzz)")
  endif()
  set(tervane_fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${tervane_fuzz_flags})
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(tervane_fuzz)
  file(WRITE ${TERVANE_FUZZ_LIST} "")
endif()

# tervane_fuzz_target(<name> <libraries>...): the target <name>_fuzz from fuzz/<name>_fuzz.cpp
# (which defines LLVMFuzzerTestOneInput), seeded from fuzz/corpus/<name>/ and, when it exists,
# guided by the dictionary fuzz/<name>.dict. scripts/fuzz finds it through fuzz_targets.txt
# (a line "<name> <corpus> [<dictionary>]") and runs <build>/fuzz/<name>_fuzz.
function(tervane_fuzz_target name)
  if(NOT TERVANE_FUZZ)
    return()
  endif()
  add_executable(${name}_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/${name}_fuzz.cpp)
  target_link_libraries(${name}_fuzz PRIVATE ${ARGN})
  target_include_directories(${name}_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/testing/include)
  target_compile_options(${name}_fuzz PRIVATE ${TERVANE_WARNINGS})
  target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name}_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(tervane_fuzz ${name}_fuzz)
  set(dict ${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict)
  if(NOT EXISTS ${dict})
    set(dict "")
  endif()
  file(APPEND ${TERVANE_FUZZ_LIST}
       "${name} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name} ${dict}\n")
endfunction()
