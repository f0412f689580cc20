# The dependency rule of ARCHITECTURE.md, kept by the build: which of our
# libraries each product library may link, and which Qt modules. Linking is
# what gives a library the headers of another, so a link the table does not
# allow stops the configuration here instead of growing into an include
# across the layers.

set(ZIB_LAYER_zib_core "")
set(ZIB_LAYER_zib_playfield zib_core)
set(ZIB_LAYER_zib_ui "")
set(ZIB_LAYER_zib_sound "")
set(ZIB_LAYER_zib_fame "")
set(ZIB_LAYER_zib_halloffame zib_fame zib_ui)
set(ZIB_LAYER_zib_windows zib_core zib_playfield zib_ui zib_sound zib_fame zib_halloffame)

# Widgets only in the windows and what draws for them; the rules core is
# plain C++ and links no Qt at all.
set(ZIB_QT_zib_core "")
set(ZIB_QT_zib_playfield Core Gui Widgets)
set(ZIB_QT_zib_ui Core Gui Widgets)
set(ZIB_QT_zib_sound Core)
set(ZIB_QT_zib_fame Core)
set(ZIB_QT_zib_halloffame Core Gui Widgets)
set(ZIB_QT_zib_windows Core Gui Widgets)

set(ZIB_LAYERED zib_core zib_playfield zib_ui zib_sound zib_fame zib_halloffame zib_windows)

foreach(library IN LISTS ZIB_LAYERED)
    # What the library links itself and what it hands on to its users: an
    # INTERFACE link gives the headers as surely as a PUBLIC one.
    set(links "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(found ${library} ${property})
        if(found)
            list(APPEND links ${found})
        endif()
    endforeach()
    foreach(link IN LISTS links)
        # A link may sit inside a generator expression ($<LINK_ONLY:...>).
        string(REGEX MATCHALL "zib_[A-Za-z0-9_]+" ours "${link}")
        foreach(other IN LISTS ours)
            if(NOT other STREQUAL library AND NOT other IN_LIST ZIB_LAYER_${library})
                message(FATAL_ERROR "${library} links ${other}, which ARCHITECTURE.md does not "
                                    "allow: ${library} may link only [${ZIB_LAYER_${library}}]")
            endif()
        endforeach()
        string(REGEX MATCHALL "Qt[0-9]*::[A-Za-z0-9]+" modules "${link}")
        foreach(module IN LISTS modules)
            string(REGEX REPLACE "^Qt[0-9]*::" "" name "${module}")
            if(NOT name IN_LIST ZIB_QT_${library})
                message(FATAL_ERROR "${library} links ${module}; it may link only the Qt modules "
                                    "[${ZIB_QT_${library}}]")
            endif()
        endforeach()
    endforeach()

    # A library's own include folders lie inside its own folder (or the
    # build's, for generated headers); another folder's headers come only
    # with a link to that folder's library.
    get_target_property(source_dir ${library} SOURCE_DIR)
    get_target_property(binary_dir ${library} BINARY_DIR)
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
        get_target_property(folders ${library} ${property})
        if(NOT folders)
            continue()
        endif()
        foreach(folder IN LISTS folders)
            string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" folder "${folder}")
            if(folder MATCHES "^\\$<INSTALL_INTERFACE:")
                continue()
            endif()
            cmake_path(NORMAL_PATH folder)
            cmake_path(IS_PREFIX source_dir "${folder}" NORMALIZE in_source)
            cmake_path(IS_PREFIX binary_dir "${folder}" NORMALIZE in_binary)
            if(NOT in_source AND NOT in_binary)
                message(FATAL_ERROR "${library} takes headers from ${folder}, outside its own "
                                    "folder ${source_dir}: link the library that owns them")
            endif()
        endforeach()
    endforeach()
endforeach()

# A relative include ("../game/board.h") reaches into another folder past
# the links; every header of ours is included by its name alone.
file(GLOB_RECURSE zib_sources
     ${CMAKE_SOURCE_DIR}/game/*.[ch]* ${CMAKE_SOURCE_DIR}/boardview/*.[ch]*
     ${CMAKE_SOURCE_DIR}/ui/*.[ch]* ${CMAKE_SOURCE_DIR}/sound/*.[ch]*
     ${CMAKE_SOURCE_DIR}/halloffame/*.[ch]* ${CMAKE_SOURCE_DIR}/windows/*.[ch]*
     ${CMAKE_SOURCE_DIR}/tests/*.[ch]* ${CMAKE_SOURCE_DIR}/tools/*.[ch]*
     ${CMAKE_SOURCE_DIR}/bench/*.[ch]*)
foreach(source IN LISTS zib_sources)
    if(NOT source MATCHES "\\.(cpp|h)$")
        continue()
    endif()
    file(STRINGS ${source} relative REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\./")
    if(relative)
        message(FATAL_ERROR "${source} includes by a relative path: ${relative}")
    endif()
endforeach()

# The rules core links nothing at all, Qt or otherwise: it stays plain C++.
get_target_property(core_links zib_core LINK_LIBRARIES)
get_target_property(core_interface_links zib_core INTERFACE_LINK_LIBRARIES)
if(core_links OR core_interface_links)
    message(FATAL_ERROR "zib_core links ${core_links} ${core_interface_links}; the rules core "
                        "links nothing")
endif()
