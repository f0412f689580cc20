# `cpack` in a build configured by scripts/package makes the Debian package:
# the install of cmake/Install.cmake under /usr, the link in /usr/games.
# Depends: the shared libraries dpkg-shlibdeps finds in the program, plus
# what the game loads by path or by name at run time, which no linker sees.

# The sound font the music is played with and the font families of
# windows/fonts.cpp; kept equal to the game list of scripts/setup-debian.
set(ZIB_RUNTIME_PACKAGES timgm6mb-soundfont fonts-liberation2 fonts-dejavu-core fonts-comic-neue)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zibrunki)
set(CPACK_PACKAGE_VENDOR "Студия Зибрунки")
set(CPACK_PACKAGE_CONTACT "Студия Зибрунки <zibrunki@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "moth-swatting puzzle with arrow pieces")
set(CPACK_PACKAGE_DESCRIPTION
    "Зибрунки is a single-player puzzle with a Russian interface. A board of\n"
    "coloured pieces, each with an arrow, hides moths among them. A clicked piece\n"
    "is destroyed together with the cell its arrow points at, the board wrapping\n"
    "around at its edges; columns fall and close up. Destroy every moth before\n"
    "the pieces run out. Ten levels, one step back, music, and a hall of fame\n"
    "per level kept for each player.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN ZIB_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
