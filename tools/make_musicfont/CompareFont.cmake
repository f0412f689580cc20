# Makes the music's font once more and fails unless it is byte for byte the
# one the build made.
execute_process(COMMAND ${TOOL} ${FONT} ${MUSIC} ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make_musicfont failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${BUILT} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${OUTPUT} differs from ${BUILT}")
endif()
