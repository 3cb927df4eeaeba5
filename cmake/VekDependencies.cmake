# The real libraries the project links; tools/setup.sh installs their Debian packages.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis vorbisfile vorbisenc ogg)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)

find_path(ZOPFLI_INCLUDE_DIR zopfli.h PATH_SUFFIXES zopfli REQUIRED)
find_library(ZOPFLI_LIBRARY zopfli REQUIRED)
add_library(Vek::zopfli UNKNOWN IMPORTED)
set_target_properties(Vek::zopfli PROPERTIES
  IMPORTED_LOCATION ${ZOPFLI_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${ZOPFLI_INCLUDE_DIR})
