# Runs make_fame into OUTPUT_DIR and fails unless it writes fame0 to fame9,
# each byte for byte the one in EXPECTED_DIR.
file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
execute_process(COMMAND "${TOOL}" "${OUTPUT_DIR}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make_fame failed: ${result}")
endif()
foreach(level RANGE 9)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
        "${OUTPUT_DIR}/fame${level}" "${EXPECTED_DIR}/fame${level}" RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "fame${level} differs from the committed file: rerun make_fame")
    endif()
endforeach()
