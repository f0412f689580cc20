# Configures a small tree laid out as the game's (its seven libraries in
# their folders, linked as the layers allow) with LAYERS, the game's layer
# check, once for each case: the tree plus the lines of the case. A case is
# "name|regex": the configuration must stop with a message matching regex,
# or pass when the regex is empty. One build folder serves every case, so
# the compiler and Qt are looked for once.
#   cmake -DLAYERS=... -DWORK_DIR=... "-DCASES=name|regex;..." -P RunLayerCheck.cmake
cmake_minimum_required(VERSION 3.25)

# The lines a case adds to the tree, or files it writes into it.
function(case_lines name tree out)
    set(lines "")
    if(name STREQUAL "sound-links-the-fame-file-code")
        set(lines "target_link_libraries(zib_sound PRIVATE zib_fame)")
    elseif(name STREQUAL "fame-reaches-core-through-a-helper")
        set(lines [[
add_library(fame_helper INTERFACE IMPORTED)
set_target_properties(fame_helper PROPERTIES INTERFACE_LINK_LIBRARIES zib_core)
target_link_libraries(zib_fame PRIVATE fame_helper)]])
    elseif(name STREQUAL "widgets-in-the-fame-file-code")
        set(lines "target_link_libraries(zib_fame PRIVATE Qt6::Widgets)")
    elseif(name STREQUAL "qt-in-the-core")
        set(lines "target_link_libraries(zib_core PRIVATE Qt6::Core)")
    elseif(name STREQUAL "a-library-without-a-row")
        set(lines "add_library(zib_extra STATIC ui/zib_ui.cpp)")
    elseif(name STREQUAL "headers-from-another-folder")
        set(lines "target_include_directories(zib_sound PRIVATE \${CMAKE_SOURCE_DIR}/ui)")
    elseif(name STREQUAL "a-relative-include")
        file(WRITE "${tree}/sound/voice.h" "#include \"../ui/errorbox.h\"\n")
    elseif(NOT name STREQUAL "allowed")
        message(FATAL_ERROR "no case ${name}")
    endif()
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(write_tree tree name)
    file(REMOVE_RECURSE "${tree}")
    # Each library in its own folder, as in the game.
    set(folders game boardview ui sound halloffame/fame halloffame windows)
    set(libraries zib_core zib_playfield zib_ui zib_sound zib_fame zib_halloffame zib_windows)
    foreach(folder library IN ZIP_LISTS folders libraries)
        file(WRITE "${tree}/${folder}/${library}.cpp" "")
        file(WRITE "${tree}/${folder}/CMakeLists.txt"
             "add_library(${library} STATIC ${library}.cpp)\n")
    endforeach()
    file(APPEND "${tree}/halloffame/CMakeLists.txt" "add_subdirectory(fame)\n")
    case_lines(${name} "${tree}" lines)
    # The links the layers allow, then the case's own lines.
    file(WRITE "${tree}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(layers LANGUAGES CXX)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
foreach(folder game boardview ui sound halloffame windows)
    add_subdirectory(\${folder})
endforeach()
target_link_libraries(zib_playfield PUBLIC zib_core Qt6::Widgets)
target_link_libraries(zib_ui PUBLIC Qt6::Widgets)
target_link_libraries(zib_sound PRIVATE Qt6::Core)
target_link_libraries(zib_fame PUBLIC Qt6::Core)
target_link_libraries(zib_halloffame PUBLIC zib_fame zib_ui Qt6::Widgets)
target_link_libraries(zib_windows PUBLIC zib_playfield zib_ui zib_sound zib_halloffame)
${lines}
include(\"${LAYERS}\")
")
endfunction()

set(failures "")
foreach(layer_case IN LISTS CASES)
    string(REPLACE "|" ";" layer_case "${layer_case}")
    list(GET layer_case 0 name)
    list(GET layer_case 1 expect)
    write_tree("${WORK_DIR}/src" ${name})
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK_DIR}/src" -B "${WORK_DIR}/build"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX REPLACE "[ \t\r\n]+" " " said "${output}")
    if(expect STREQUAL "")
        if(NOT result EQUAL 0)
            string(APPEND failures "the layers stopped a tree they allow:\n${output}\n")
        endif()
    elseif(result EQUAL 0)
        string(APPEND failures "the layers let through ${name}\n")
    elseif(NOT said MATCHES "${expect}")
        string(APPEND failures "the layers stopped ${name}, but not for it (expected "
                               "\"${expect}\"):\n${output}\n")
    endif()
    message(STATUS "${name}: done")
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
