# The dependency rule of ARCHITECTURE.md, kept by the build: which of our
# libraries each product library may link. Linking is what gives a library
# the headers of another, so a link the table does not allow stops the
# configuration here instead of growing into an include across the layers.

set(ZIB_LAYER_zib_core "")
set(ZIB_LAYER_zib_playfield zib_core)
set(ZIB_LAYER_zib_ui "")
set(ZIB_LAYER_zib_sound "")
set(ZIB_LAYER_zib_fame "")
set(ZIB_LAYER_zib_halloffame zib_fame zib_ui)
set(ZIB_LAYER_zib_windows zib_core zib_playfield zib_ui zib_sound zib_fame zib_halloffame)

foreach(library zib_core zib_playfield zib_ui zib_sound zib_fame zib_halloffame zib_windows)
    get_target_property(links ${library} LINK_LIBRARIES)
    if(NOT links)
        set(links "")
    endif()
    foreach(link IN LISTS links)
        if(link MATCHES "^zib_" AND NOT link IN_LIST ZIB_LAYER_${library})
            message(FATAL_ERROR "${library} links ${link}, which ARCHITECTURE.md does not "
                                "allow: ${library} may link only [${ZIB_LAYER_${library}}]")
        endif()
    endforeach()
endforeach()

# The rules core links nothing at all, Qt included: it stays plain C++.
get_target_property(core_links zib_core LINK_LIBRARIES)
if(core_links)
    message(FATAL_ERROR "zib_core links ${core_links}; the rules core links nothing")
endif()
