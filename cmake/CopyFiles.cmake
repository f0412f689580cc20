# Copies the files of SOURCE_DIR into TARGET_DIR. With OVERWRITE off, a file
# already in TARGET_DIR is left alone: fame files the game has written hold
# the players' results and are never replaced by a rebuild.
file(GLOB files "${SOURCE_DIR}/*")
file(MAKE_DIRECTORY "${TARGET_DIR}")
foreach(source ${files})
    get_filename_component(name "${source}" NAME)
    if(OVERWRITE OR NOT EXISTS "${TARGET_DIR}/${name}")
        file(COPY_FILE "${source}" "${TARGET_DIR}/${name}" ONLY_IF_DIFFERENT)
    endif()
endforeach()
