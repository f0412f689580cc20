# The dependency rule of ARCHITECTURE.md, kept by the build. Linking is what
# gives a target the headers of another, so the check follows every link of
# every target of the project, to the end of each path, and stops the
# configuration when a target reaches one of ours or a Qt module its row does
# not allow. It runs once the whole tree is configured (tests, tools and
# benchmarks included), so a link added in any folder is seen.

# Which of our targets each library may reach, by any path.
set(ZIB_LAYER_zib_core "")
set(ZIB_LAYER_zib_playfield zib_core)
set(ZIB_LAYER_zib_ui "")
set(ZIB_LAYER_zib_sound "")
set(ZIB_LAYER_zib_fame "")
set(ZIB_LAYER_zib_halloffame zib_fame zib_ui)
set(ZIB_LAYER_zib_windows zib_core zib_playfield zib_ui zib_sound zib_fame zib_halloffame)
# The tests' support parts: a part for files or sounds builds no window.
set(ZIB_LAYER_zib_board_pictures zib_core)
set(ZIB_LAYER_zib_test_files "")
set(ZIB_LAYER_zib_test_sound zib_sound zib_test_files)
set(ZIB_LAYER_zib_test_boards zib_core zib_playfield)
set(ZIB_LAYER_zib_test_desktop "")
set(ZIB_LAYER_zib_test_windows ${ZIB_LAYER_zib_windows} zib_windows zib_board_pictures
                               zib_test_files zib_test_sound)
set(ZIB_LAYER_zib_probe_tools zib_test_desktop zib_test_boards zib_core zib_playfield)
# The sound font cutter runs inside every build: plain C++.
set(ZIB_LAYER_make_musicfont "")

# Which Qt modules each may reach. Widgets only in the windows and what draws
# for them; the rules core and the cutter link no Qt at all.
set(ZIB_QT_zib_core "")
set(ZIB_QT_zib_playfield Core Gui Widgets)
set(ZIB_QT_zib_ui Core Gui Widgets)
set(ZIB_QT_zib_sound Core)
set(ZIB_QT_zib_fame Core)
set(ZIB_QT_zib_halloffame Core Gui Widgets)
set(ZIB_QT_zib_windows Core Gui Widgets)
set(ZIB_QT_zib_board_pictures Core)
set(ZIB_QT_zib_test_files Core)
set(ZIB_QT_zib_test_sound Core)
set(ZIB_QT_zib_test_boards Core Gui Widgets)
set(ZIB_QT_zib_test_desktop Core Gui Test)
set(ZIB_QT_zib_test_windows Core Gui Widgets Test)
set(ZIB_QT_zib_probe_tools Core Gui Widgets Test)
set(ZIB_QT_make_musicfont "")

# The product's libraries, whose headers the include rules below guard.
set(ZIB_LAYERED zib_core zib_playfield zib_ui zib_sound zib_fame zib_halloffame zib_windows)
# Programs in these folders (tests, benchmarks, generators) and the game
# itself may reach anything; every other target needs a row above.
set(ZIB_UNLAYERED_FOLDERS tests bench tools windows)

# Every target defined in a folder and the folders below it.
function(zib_targets_below folder out)
    get_property(found DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS subfolders)
        zib_targets_below(${subfolder} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Everything a target reaches through its links, to the end of every path:
# its own links and what each linked target hands on, generator expressions
# ($<LINK_ONLY:...>) included. Names that are no target here (another
# folder's imported libraries) end their path and are returned as names.
function(zib_reached target out_targets out_names)
    set(queue ${target})
    set(seen ${target})
    set(names "")
    while(queue)
        list(POP_FRONT queue current)
        set(links "")
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(found ${current} ${property})
            if(found)
                list(APPEND links ${found})
            endif()
        endforeach()
        string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" tokens "${links}")
        foreach(token IN LISTS tokens)
            if(TARGET ${token})
                if(NOT token IN_LIST seen)
                    list(APPEND seen ${token})
                    list(APPEND queue ${token})
                endif()
            elseif(NOT token IN_LIST names)
                list(APPEND names ${token})
            endif()
        endforeach()
    endwhile()
    list(REMOVE_ITEM seen ${target})
    set(${out_targets} ${seen} PARENT_SCOPE)
    set(${out_names} ${names} PARENT_SCOPE)
endfunction()

# The Qt module a reached target or name is, or nothing: Qt's helper
# targets that are no library (Qt6::Platform) are not modules.
function(zib_qt_module reached out)
    set(module "")
    if(reached MATCHES "^Qt[0-9]*::([A-Za-z0-9]+)$")
        set(module ${CMAKE_MATCH_1})
        if(TARGET ${reached})
            get_target_property(type ${reached} TYPE)
            if(type STREQUAL "INTERFACE_LIBRARY")
                set(module "")
            endif()
        endif()
    elseif(reached MATCHES "Qt[0-9]*(Widgets|Gui)([.]so|$)")
        # A module linked by its file rather than its target.
        set(module ${CMAKE_MATCH_1})
    endif()
    set(${out} ${module} PARENT_SCOPE)
endfunction()

function(zib_check_layers)
    zib_targets_below(${CMAKE_SOURCE_DIR} all_targets)
    foreach(target IN LISTS all_targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "UTILITY")
            continue()
        endif()
        if(NOT DEFINED ZIB_LAYER_${target})
            get_target_property(source_dir ${target} SOURCE_DIR)
            cmake_path(RELATIVE_PATH source_dir BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
            string(REGEX REPLACE "/.*" "" top_folder "${source_dir}")
            if(type STREQUAL "EXECUTABLE" AND top_folder IN_LIST ZIB_UNLAYERED_FOLDERS)
                continue()
            endif()
            message(FATAL_ERROR "${target} (${source_dir}) has no row in cmake/Layers.cmake: "
                                "say which of our libraries and Qt modules it may reach")
        endif()

        zib_reached(${target} reached_targets reached_names)
        # Qt first: Widgets below the windows is the fault that matters,
        # whichever helper it came through.
        foreach(reached IN LISTS reached_targets reached_names)
            zib_qt_module(${reached} module)
            if(module AND NOT module IN_LIST ZIB_QT_${target})
                message(FATAL_ERROR "${target} reaches Qt ${module} through its links; it may "
                                    "reach only the Qt modules [${ZIB_QT_${target}}]")
            endif()
        endforeach()
        foreach(reached IN LISTS reached_targets)
            get_target_property(imported ${reached} IMPORTED)
            if(NOT imported AND NOT reached IN_LIST ZIB_LAYER_${target})
                message(FATAL_ERROR "${target} reaches ${reached} through its links, which the "
                                    "layers do not allow: ${target} may reach only "
                                    "[${ZIB_LAYER_${target}}]")
            endif()
        endforeach()
    endforeach()

    # A library's own include folders lie inside its own folder (or the
    # build's, for generated headers); another folder's headers come only
    # with a link to that folder's library.
    foreach(library IN LISTS ZIB_LAYERED)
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

    # The rules core links nothing at all, Qt or otherwise: it stays plain C++.
    get_target_property(core_links zib_core LINK_LIBRARIES)
    get_target_property(core_interface_links zib_core INTERFACE_LINK_LIBRARIES)
    if(core_links OR core_interface_links)
        message(FATAL_ERROR "zib_core links ${core_links} ${core_interface_links}; the rules core "
                            "links nothing")
    endif()
endfunction()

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

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zib_check_layers)
