# TERVANE_SANITIZE builds everything with AddressSanitizer (and its leak checker) and
# UndefinedBehaviorSanitizer; the tests run with the suppressions beside this file.
option(TERVANE_SANITIZE "Build with the address, leak and undefined-behaviour sanitizers" OFF)
if(TERVANE_SANITIZE)
  set(tervane_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${tervane_sanitizers})
  add_link_options(${tervane_sanitizers})
endif()
