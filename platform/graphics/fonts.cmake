# Stroked fonts: the Hershey fonts converted at build time into C++ data
# (fontgen), the layout of stroked text, and their tests.

find_path(HERSHEY_FONTS_DIR rowmant.jhf
  PATHS /usr/share/hershey-fonts
  DOC "Directory of the Hershey .jhf fonts (Debian package hershey-fonts-data)")
if(NOT HERSHEY_FONTS_DIR)
  message(FATAL_ERROR "Hershey fonts not found: install the Debian package hershey-fonts-data")
endif()

add_library(quorel_hershey STATIC hershey.cpp)
target_include_directories(quorel_hershey PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(fontgen fontgen.cpp)
target_link_libraries(fontgen PRIVATE quorel_hershey)
set_target_properties(fontgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

set(QUOREL_FONT_SOURCES rowmant.jhf futural.jhf futuram.jhf gothiceng.jhf)
list(TRANSFORM QUOREL_FONT_SOURCES PREPEND ${HERSHEY_FONTS_DIR}/)
set(QUOREL_FONT_DATA ${CMAKE_CURRENT_BINARY_DIR}/font_data.cpp)
add_custom_command(
  OUTPUT ${QUOREL_FONT_DATA}
  COMMAND fontgen ${HERSHEY_FONTS_DIR} ${QUOREL_FONT_DATA}
  DEPENDS fontgen ${QUOREL_FONT_SOURCES}
  COMMENT "Converting the Hershey fonts into stroked font images"
  VERBATIM)

# The acknowledgements the Hershey licence asks for travel with the data.
configure_file(HERSHEY-NOTICE ${CMAKE_CURRENT_BINARY_DIR}/HERSHEY-NOTICE COPYONLY)

add_library(quorel_fonts STATIC stroke_font.cpp ${QUOREL_FONT_DATA})
target_include_directories(quorel_fonts PUBLIC ${CMAKE_SOURCE_DIR})

if(QUOREL_TESTS)
add_executable(stroke_font_test stroke_font_test.cpp hershey_test.cpp)
target_link_libraries(stroke_font_test PRIVATE quorel_fonts quorel_hershey GTest::gtest_main)
target_compile_definitions(stroke_font_test PRIVATE
  QUOREL_HERSHEY_FONTS_DIR="${HERSHEY_FONTS_DIR}")
gtest_discover_tests(stroke_font_test NO_PRETTY_VALUES)

# The conversion must give the same bytes every time it runs.
add_test(NAME font_data_deterministic
  COMMAND ${CMAKE_COMMAND}
    -DFONTGEN=$<TARGET_FILE:fontgen> -DFONTS_DIR=${HERSHEY_FONTS_DIR}
    -DEXPECTED=${QUOREL_FONT_DATA} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/font_data_again.cpp
    -P ${CMAKE_CURRENT_SOURCE_DIR}/fontgen_check.cmake)
endif()
