# Fails when the committed page types are not what the generator writes now.
# Usage: cmake -DGENERATED=<built file> -DCOMMITTED=<file in the UI sources> -P check_current.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${GENERATED} ${COMMITTED} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${COMMITTED} is not current: the back end's records or commands changed. Refresh it with\n"
                      "  cmake --build --preset default --target update_page_types")
endif()
