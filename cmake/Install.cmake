# `cmake --install BUILD --prefix DIR` lays out:
#
#   DIR/lib/zibrunki/zibrunki            the program, with snd/ and fame/ beside it
#   DIR/bin/zibrunki                     a relative link to it, for the launcher and the PATH
#                                        (ZIB_COMMAND_FOLDER: games/ for the Debian package)
#   DIR/share/applications/ID.desktop    the desktop launcher
#   DIR/share/icons/hicolor/NxN/apps/ID.png
#   DIR/share/metainfo/ID.metainfo.xml   what software centres show
#   DIR/share/man/man6/zibrunki.6.gz     the manual page
#   DIR/share/doc/zibrunki/              copyright and changelog
#
# The game folder is self-contained: the program finds its folder through
# /proc/self/exe, which names the real file behind the link, so the folder
# (or the whole tree) runs wherever it is moved. Nothing holds DIR itself.
# The file "installed" beside the program marks the folder as an installed
# game, whose files are never written (see halloffame/fame/fameplace.h).
# Fame files hold the players' results: an install puts them in place only
# where none is there yet, so installing again or upgrading keeps them.

set(ZIB_APP_ID io.github.zibrunki.Zibrunki)
set(ZIB_GAME_FOLDER lib/zibrunki)
set(ZIB_COMMAND_FOLDER bin CACHE STRING
    "Folder under the prefix for the link that starts the game (games for a Debian package)")

install(TARGETS zibrunki RUNTIME DESTINATION ${ZIB_GAME_FOLDER})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/snd/ DESTINATION ${ZIB_GAME_FOLDER}/snd)

install(CODE "
    set(game \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZIB_GAME_FOLDER}\")
    file(MAKE_DIRECTORY \"\${game}/fame\")
    file(GLOB fameFiles \"${CMAKE_SOURCE_DIR}/assets/fame/*\")
    foreach(source \${fameFiles})
        get_filename_component(name \"\${source}\" NAME)
        set(target \"\${game}/fame/\${name}\")
        if(EXISTS \"\${target}\")
            message(STATUS \"Keeping: \${target}\")
        else()
            message(STATUS \"Installing: \${target}\")
            file(COPY_FILE \"\${source}\" \"\${target}\")
        endif()
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${target}\")
    endforeach()

    # Marks the folder as installed: the game then writes none of its files,
    # not even as root, and keeps every player's tables in their data folder.
    file(WRITE \"\${game}/installed\"
        \"Installed copy of the game: it never writes into this folder. Each player's hall of\\n\"
        \"fame is kept in \\$XDG_DATA_HOME/zibrunki/fame (normally ~/.local/share/zibrunki/fame).\\n\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${game}/installed\")

    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZIB_COMMAND_FOLDER}/zibrunki\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZIB_COMMAND_FOLDER}\")
    message(STATUS \"Installing: \${link} -> ../${ZIB_GAME_FOLDER}/zibrunki\")
    file(CREATE_LINK \"../${ZIB_GAME_FOLDER}/zibrunki\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
")

install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/${ZIB_APP_ID}.desktop
        DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/${ZIB_APP_ID}.metainfo.xml
        DESTINATION share/metainfo)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${ZIB_APP_ID}.png)
endforeach()

# The manual page and the changelog ship compressed the way Debian wants them:
# at the highest level and without name or time stamp, so builds repeat.
set(ZIB_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
foreach(doc zibrunki.6 changelog)
    add_custom_command(OUTPUT ${ZIB_DOC_DIR}/${doc}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ZIB_DOC_DIR}
        COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" gzip ${CMAKE_SOURCE_DIR}/assets/doc/${doc}
                ${ZIB_DOC_DIR}/${doc}.gz
        DEPENDS ${CMAKE_SOURCE_DIR}/assets/doc/${doc}
        VERBATIM)
endforeach()
add_custom_target(zib_docs ALL DEPENDS ${ZIB_DOC_DIR}/zibrunki.6.gz ${ZIB_DOC_DIR}/changelog.gz)
install(FILES ${ZIB_DOC_DIR}/zibrunki.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_SOURCE_DIR}/assets/doc/copyright ${ZIB_DOC_DIR}/changelog.gz
        DESTINATION share/doc/zibrunki)
