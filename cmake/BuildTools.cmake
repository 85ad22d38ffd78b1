# The compiler cache and the linker, chosen once for every target.

# Paths under the checkout are hashed relative to it and debug info names the build folder ".",
# so checkouts side by side (each with its build folder at the same place inside) share hits.
# Precompiled headers need the sloppiness ccache documents for them.
find_program(TERVANE_CCACHE ccache)
if(TERVANE_CCACHE)
  set(tervane_launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${TERVANE_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${tervane_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${tervane_launcher})
  add_compile_options(-fdebug-prefix-map=${CMAKE_BINARY_DIR}=.)
endif()

# lld, else gold: either links the test executables in a fraction of the default linker's time.
include(CheckLinkerFlag)
foreach(linker lld gold)
  check_linker_flag(CXX -fuse-ld=${linker} TERVANE_LINKER_${linker})
  if(TERVANE_LINKER_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()
