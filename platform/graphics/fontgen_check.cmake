# Runs fontgen again and compares its output with the data the build compiled.
execute_process(COMMAND ${FONTGEN} ${FONTS_DIR} ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fontgen failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${OUT} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "fontgen output differs from the compiled font data")
endif()
