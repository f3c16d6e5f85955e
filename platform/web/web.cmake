# The web page (make web): both programs compiled with emscripten into
# build-web/, with the browser backend of platform/web/ in place of the
# terminal, the window module and the PNG writer. Included by the top-level
# CMakeLists.txt instead of the native tree when the compiler is emscripten.
#
# Where the browser differs, a file of platform/web/ takes the place of the
# native one behind the same interface: the runtime's sleep (web_sleep.cpp),
# the saved-file hook (web_file_saved.cpp), the console choice, the line
# console, the VGA font and its inflater, the window module, the PNG writer,
# the title's terminal backend.

include_directories(${CMAKE_SOURCE_DIR})
set(WEB ${CMAKE_SOURCE_DIR}/platform/web)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
find_program(NODE NAMES node nodejs REQUIRED)

# JavaScript exceptions: dos::exit unwinds to runProgram. WebAssembly's own
# exceptions together with Asyncify break this emscripten's optimiser.
add_compile_options(-fexceptions -flto)
add_link_options(-fexceptions -flto)

# A layer's sources: the .cpp files of its folder but its tests, its fake
# (testing.cpp, test_support.cpp) and the files named, which a file of
# platform/web/ replaces or which the page has no use for.
function(layer_sources out folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(_test|/testing|/test_support)\\.cpp$")
  foreach(left_out ${ARGN})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${folder}/${left_out})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

layer_sources(RUNTIME_SOURCES platform/runtime file_saved.cpp sleep_until.cpp)
add_library(quorel_runtime STATIC ${RUNTIME_SOURCES} ${WEB}/web_file_saved.cpp ${WEB}/web_sleep.cpp)
set_source_files_properties(platform/runtime/command_line.cpp PROPERTIES
  COMPILE_DEFINITIONS QUOREL_VERSION="${PROJECT_VERSION}")

# The canvas as the frame window of both programs; none of the window
# module's SDL and X11 code.
add_library(quorel_window STATIC
  platform/window/geometry.cpp platform/window/paced_window.cpp
  ${WEB}/canvas_layout.cpp ${WEB}/web_keys.cpp ${WEB}/web_window_icons.cpp ${WEB}/web_window_module.cpp)
target_link_libraries(quorel_window PUBLIC quorel_runtime)

# The console with the window console and the title's text screen; not the
# terminal backend (terminal/).
layer_sources(CONSOLE_SOURCES platform/console console_choice.cpp gzip_inflate.cpp vga_console_font.cpp)
add_library(quorel_console STATIC ${CONSOLE_SOURCES}
  ${WEB}/web_console_choice.cpp ${WEB}/web_gzip_inflate.cpp ${WEB}/web_line_console.cpp
  ${WEB}/web_vga_console_font.cpp)
target_link_libraries(quorel_console PUBLIC quorel_window)

# The stroked fonts, converted at build time by fontgen run under node with
# the host's files.
find_path(HERSHEY_FONTS_DIR rowmant.jhf PATHS /usr/share/hershey-fonts NO_CMAKE_FIND_ROOT_PATH
  DOC "Directory of the Hershey .jhf fonts (Debian package hershey-fonts-data)")
if(NOT HERSHEY_FONTS_DIR)
  message(FATAL_ERROR "Hershey fonts not found: install the Debian package hershey-fonts-data")
endif()
add_executable(fontgen platform/graphics/fontgen.cpp platform/graphics/hershey.cpp)
# Compiled at once from the file: the fetch of the node in use takes no file paths.
target_link_options(fontgen PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)
set_target_properties(fontgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(FONT_DATA ${CMAKE_BINARY_DIR}/font_data.cpp)
add_custom_command(OUTPUT ${FONT_DATA}
  COMMAND ${NODE} $<TARGET_FILE:fontgen> ${HERSHEY_FONTS_DIR} ${FONT_DATA}
  DEPENDS fontgen
  COMMENT "Converting the Hershey fonts into stroked font images"
  VERBATIM)

# The kit without its PNG writer and its terminal backend (there is no
# terminal in a page); fontgen and hershey.cpp are the build's.
layer_sources(GRAPHICS_SOURCES platform/graphics fontgen.cpp hershey.cpp png_file.cpp
  picture_encoding.cpp terminal_picture.cpp terminal_picture_input.cpp terminal_replies.cpp)
add_library(quorel_graphics STATIC ${GRAPHICS_SOURCES} ${FONT_DATA} ${WEB}/web_png_file.cpp
  ${WEB}/web_terminal_picture.cpp)
target_link_libraries(quorel_graphics PUBLIC quorel_window)

# The VGA console font, inflated now, and the book: the reader's data.
find_file(VGA_CONSOLE_FONT default8x16.psf.gz PATHS /usr/share/consolefonts NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
  DOC "The Linux console's VGA font (Debian package console-data)")
if(NOT VGA_CONSOLE_FONT)
  message(FATAL_ERROR "The VGA console font is missing: install the Debian package console-data")
endif()
set(PAGE_FONT ${CMAKE_BINARY_DIR}/data/default8x16.psf)
add_custom_command(OUTPUT ${PAGE_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
  COMMAND sh -c "gzip -dc \"$0\" > \"$1\"" ${VGA_CONSOLE_FONT} ${PAGE_FONT}
  DEPENDS ${VGA_CONSOLE_FONT}
  VERBATIM)
add_custom_target(page_font DEPENDS ${PAGE_FONT})
set(BOOK ${CMAKE_SOURCE_DIR}/book/QUOREL.TXT)

# What both programs link with: the page's imports, the blocking style kept
# through Asyncify, memory that starts small and grows. A file is given after
# an =, one argument, so a source tree whose path holds a space stays whole.
set(PROGRAM_LINK_OPTIONS
  "--js-library=${WEB}/web_window.js"
  -sASYNCIFY -sASYNCIFY_IMPORTS=[quorel_wait_for_event] -sASYNCIFY_STACK_SIZE=16384
  -sENVIRONMENT=web -sINITIAL_MEMORY=2MB -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=512KB
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_quorel_canvas_layout]
  -sEXPORTED_RUNTIME_METHODS=[ccall] -sINVOKE_RUN=0)

layer_sources(READER_SOURCES reader)
add_executable(reader ${READER_SOURCES})
target_link_libraries(reader quorel_console)
target_link_options(reader PRIVATE ${PROGRAM_LINK_OPTIONS} -lidbfs.js
  "--preload-file=${BOOK}@/quorel/QUOREL.TXT"
  "--preload-file=${PAGE_FONT}@/quorel/default8x16.psf")
set_target_properties(reader PROPERTIES LINK_DEPENDS "${WEB}/web_window.js;${BOOK};${PAGE_FONT}")
add_dependencies(reader page_font)

layer_sources(TITLE_SOURCES title)
add_executable(title ${TITLE_SOURCES})
target_link_libraries(title quorel_graphics quorel_console)
target_link_options(title PRIVATE ${PROGRAM_LINK_OPTIONS})
set_target_properties(title PROPERTIES LINK_DEPENDS "${WEB}/web_window.js")

# The page itself, its style and script inlined (one request less each
# before the program's own), and the notices: static files beside the
# programs.
file(READ ${WEB}/page/quorel.css QUOREL_CSS)
file(READ ${WEB}/page/quorel.js QUOREL_JS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WEB}/page/quorel.css ${WEB}/page/quorel.js)
configure_file(${WEB}/page/index.html ${CMAKE_BINARY_DIR}/index.html @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE COPYONLY)
configure_file(${WEB}/page/FONT-NOTICE ${CMAKE_BINARY_DIR}/FONT-NOTICE COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/platform/graphics/HERSHEY-NOTICE ${CMAKE_BINARY_DIR}/HERSHEY-NOTICE COPYONLY)
find_file(GPL2_TEXT GPL-2 PATHS /usr/share/common-licenses NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
  DOC "The text of the GNU GPL version 2, the VGA font's licence (Debian's base-files)")
if(NOT GPL2_TEXT)
  message(FATAL_ERROR "The GPL-2 text (/usr/share/common-licenses/GPL-2) is missing: the page must carry its font's licence")
endif()
configure_file(${GPL2_TEXT} ${CMAKE_BINARY_DIR}/GPL-2 COPYONLY)
