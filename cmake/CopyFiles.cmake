# Copies the files of SOURCE_DIR into TARGET_DIR. With OVERWRITE off, a file
# already in TARGET_DIR is left alone: fame files the game has written hold
# the players' results and are never replaced by a rebuild.
# With RIGHTS=TABLES, a folder and files the copy makes get 0755 and 0644
# whatever the umask: the game keeps its tables beside the program only where
# nobody else can write them, and a builder's umask 002 would make them
# group-writable. What is already there keeps the rights its owner gave it.
file(GLOB files "${SOURCE_DIR}/*")
if(NOT EXISTS "${TARGET_DIR}")
    file(MAKE_DIRECTORY "${TARGET_DIR}")
    if(RIGHTS STREQUAL "TABLES")
        file(CHMOD "${TARGET_DIR}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
             GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endif()
foreach(source ${files})
    get_filename_component(name "${source}" NAME)
    if(OVERWRITE OR NOT EXISTS "${TARGET_DIR}/${name}")
        file(COPY_FILE "${source}" "${TARGET_DIR}/${name}" ONLY_IF_DIFFERENT)
        if(RIGHTS STREQUAL "TABLES")
            file(CHMOD "${TARGET_DIR}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
                 WORLD_READ)
        endif()
    endif()
endforeach()
