# Runs FUZZER for SECONDS seconds from the SEEDS folders, writing what it
# finds into WORK_DIR; a failing input is kept in WORK_DIR/artifacts.
file(MAKE_DIRECTORY "${WORK_DIR}/corpus" "${WORK_DIR}/artifacts")
execute_process(
    COMMAND "${FUZZER}" -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
            -print_final_stats=1 "-artifact_prefix=${WORK_DIR}/artifacts/"
            "${WORK_DIR}/corpus" ${SEEDS}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fuzzer failed (${result}); see ${WORK_DIR}/artifacts")
endif()
