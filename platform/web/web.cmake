# The web page (make web): both programs compiled with emscripten into
# build-web/, with the browser backend of platform/web/ in place of the
# terminal, the window module and the PNG writer. Included by the top-level
# CMakeLists.txt instead of the native tree when the compiler is emscripten.
#
# Where the browser differs, a file of platform/web/ takes the place of the
# native one behind the same interface: the runtime's sleep (web_sleep.cpp),
# the saved-file hook (web_file_saved.cpp), the console choice, the line
# console, the VGA font and its inflater, the window module, the PNG writer.

include_directories(${CMAKE_SOURCE_DIR})
set(WEB ${CMAKE_SOURCE_DIR}/platform/web)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
find_program(NODE NAMES node nodejs REQUIRED)

# JavaScript exceptions: dos::exit unwinds to runProgram. WebAssembly's own
# exceptions together with Asyncify break this emscripten's optimiser.
add_compile_options(-fexceptions -flto)
add_link_options(-fexceptions -flto)

add_library(quorel_runtime STATIC
  platform/runtime/command_line.cpp platform/runtime/cp437.cpp platform/runtime/diagnostics.cpp
  platform/runtime/end_signals.cpp platform/runtime/install_paths.cpp platform/runtime/keyboard.cpp
  platform/runtime/locale.cpp platform/runtime/pc_keys.cpp platform/runtime/runtime.cpp
  platform/runtime/session.cpp platform/runtime/textfile.cpp platform/runtime/utf8.cpp
  ${WEB}/web_file_saved.cpp ${WEB}/web_sleep.cpp)
set_source_files_properties(platform/runtime/command_line.cpp PROPERTIES
  COMPILE_DEFINITIONS QUOREL_VERSION="${PROJECT_VERSION}")

# The canvas as the frame window of both programs.
add_library(quorel_window STATIC
  platform/window/geometry.cpp platform/window/paced_window.cpp
  ${WEB}/canvas_layout.cpp ${WEB}/web_keys.cpp ${WEB}/web_window_module.cpp)
target_link_libraries(quorel_window PUBLIC quorel_runtime)

add_library(quorel_console STATIC
  platform/console/console.cpp platform/console/frame_diff.cpp platform/console/glyphs.cpp
  platform/console/screen.cpp platform/console/screen_text.cpp platform/console/screen_writer.cpp
  # The title's text screen outside graphics mode.
  ${WEB}/web_line_console.cpp)
target_link_libraries(quorel_console PUBLIC quorel_runtime)

add_library(quorel_screen_console STATIC
  platform/console/psf_font.cpp platform/console/screen_image.cpp platform/console/window_console.cpp
  ${WEB}/web_console_choice.cpp ${WEB}/web_gzip_inflate.cpp ${WEB}/web_vga_console_font.cpp)
target_link_libraries(quorel_screen_console PUBLIC quorel_console quorel_window)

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

add_library(quorel_graphics STATIC
  platform/graphics/canvas.cpp platform/graphics/draw_time.cpp platform/graphics/graphics.cpp
  platform/graphics/modes.cpp platform/graphics/offscreen.cpp platform/graphics/stroke_font.cpp
  platform/graphics/text.cpp platform/graphics/window.cpp ${FONT_DATA} ${WEB}/web_png_file.cpp)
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
# through Asyncify, memory that starts small and grows.
set(PROGRAM_LINK_OPTIONS
  "SHELL:--js-library ${WEB}/web_window.js"
  -sASYNCIFY -sASYNCIFY_IMPORTS=[quorel_wait_for_event] -sASYNCIFY_STACK_SIZE=16384
  -sENVIRONMENT=web -sINITIAL_MEMORY=2MB -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=512KB
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_quorel_canvas_layout]
  -sEXPORTED_RUNTIME_METHODS=[ccall] -sINVOKE_RUN=0)

add_executable(reader
  reader/main.cpp reader/state.cpp reader/book.cpp reader/preferences.cpp reader/painter.cpp
  reader/keyloop.cpp reader/prompt.cpp reader/search.cpp reader/options.cpp reader/reader.cpp)
target_link_libraries(reader quorel_screen_console)
target_link_options(reader PRIVATE ${PROGRAM_LINK_OPTIONS} -lidbfs.js
  "SHELL:--preload-file ${BOOK}@/quorel/QUOREL.TXT"
  "SHELL:--preload-file ${PAGE_FONT}@/quorel/default8x16.psf")
set_target_properties(reader PROPERTIES LINK_DEPENDS "${WEB}/web_window.js;${BOOK};${PAGE_FONT}")
add_dependencies(reader page_font)

add_executable(title
  title/main.cpp title/title.cpp title/scene.cpp title/beam.cpp title/lettering.cpp)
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
