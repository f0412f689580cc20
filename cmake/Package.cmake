# `cpack` in a build configured by scripts/package makes the Debian package:
# the install of cmake/Install.cmake under /usr, the link in /usr/games.
# Depends: the shared libraries dpkg-shlibdeps finds in the program, plus
# what the game loads by path or by name at run time, which no linker sees.

# The fonts, listed once for this and scripts/setup-debian.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/runtime-packages.txt ZIB_RUNTIME_PACKAGES REGEX "^[^#]")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zibrunki)
set(CPACK_PACKAGE_VENDOR "Студия Зибрунки")
set(CPACK_PACKAGE_CONTACT "Студия Зибрунки <zibrunki@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "moth-swatting puzzle with arrow pieces")
# string(CONCAT), not a list, so a semicolon stays in the text.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Зибрунки is a single-player puzzle with a Russian interface. A board of\n"
    "coloured pieces, each with an arrow, hides moths among them. A clicked piece\n"
    "is destroyed together with the cell its arrow points at, the board wrapping\n"
    "around at its edges; then columns fall and close up. Destroy every moth\n"
    "before the pieces run out. Ten levels, one step back, music, and a hall of\n"
    "fame per level kept for each player.")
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
