# TERVANE_SANITIZE builds everything with AddressSanitizer (and its leak checker) and
# UndefinedBehaviorSanitizer; the tests run with the suppressions beside this file.
option(TERVANE_SANITIZE "Build with the address, leak and undefined-behaviour sanitizers" OFF)
if(TERVANE_SANITIZE)
  set(tervane_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${tervane_sanitizers})
  add_link_options(${tervane_sanitizers})
endif()

# TERVANE_TSAN builds with ThreadSanitizer (it cannot be combined with AddressSanitizer); the
# tests run with the suppressions in tsan.supp, each with its reason.
option(TERVANE_TSAN "Build with the thread sanitizer" OFF)
if(TERVANE_TSAN)
  if(TERVANE_SANITIZE)
    message(FATAL_ERROR "TERVANE_TSAN and TERVANE_SANITIZE cannot be combined")
  endif()
  set(tervane_tsan -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${tervane_tsan})
  add_link_options(${tervane_tsan})
endif()
