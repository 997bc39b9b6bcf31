# The text faces: the VGA-style console fonts of Debian's console-setup-linux package, turned into a
# source file of loxe_lib at build time by loxe_fontgen.
find_package(ZLIB REQUIRED)
set(LOXE_FONT_DIRS /usr/share/consolefonts /usr/share/kbd/consolefonts)
find_file(LOXE_FONT_8X14 NAMES Uni2-VGA14.psf.gz Uni2-VGA14.psf PATHS ${LOXE_FONT_DIRS} NO_DEFAULT_PATH)
find_file(LOXE_FONT_8X8 NAMES Uni2-VGA8.psf.gz Uni2-VGA8.psf PATHS ${LOXE_FONT_DIRS} NO_DEFAULT_PATH)
foreach(face 8X14 8X8)
  if(NOT LOXE_FONT_${face})
    string(TOLOWER ${face} size)
    message(FATAL_ERROR
      "The ${size} console font (Uni2-VGA${size}.psf.gz in /usr/share/consolefonts) is missing. "
      "Install the Debian package console-setup-linux (scripts/bootstrap does), or set "
      "LOXE_FONT_${face} to a PSF font file of that size with a Unicode table.")
  endif()
endforeach()

add_executable(loxe_fontgen ${CMAKE_SOURCE_DIR}/tools/fontgen/fontgen.cpp ${CMAKE_SOURCE_DIR}/src/platform/cp437.cpp)
target_include_directories(loxe_fontgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(loxe_fontgen PRIVATE ZLIB::ZLIB)

set(LOXE_FONT_SOURCE ${CMAKE_BINARY_DIR}/generated/console_font.cpp)
add_custom_command(
  OUTPUT ${LOXE_FONT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND loxe_fontgen ${LOXE_FONT_SOURCE} ${LOXE_FONT_8X14} ${LOXE_FONT_8X8}
  DEPENDS loxe_fontgen ${LOXE_FONT_8X14} ${LOXE_FONT_8X8}
  COMMENT "Generating the text faces from the console fonts"
  VERBATIM)
target_sources(loxe_lib PRIVATE ${LOXE_FONT_SOURCE})
