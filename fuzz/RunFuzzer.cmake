# Runs FUZZER for SECONDS on a copy of SEEDS (a folder) and EXTRA_SEEDS (files, e.g. the
# tests' fixtures) made under WORK, with the dictionary DICT.
# Called by ctest.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/artifacts")
file(COPY "${SEEDS}/" DESTINATION "${WORK}/corpus")
if(EXTRA_SEEDS)
  file(COPY ${EXTRA_SEEDS} DESTINATION "${WORK}/corpus")
endif()
execute_process(
  COMMAND "${FUZZER}" "${WORK}/corpus"
    -max_total_time=${SECONDS} -rss_limit_mb=2048 -print_final_stats=1 -max_len=16384
    -dict=${DICT}
    -artifact_prefix=${WORK}/artifacts/
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "navigator_fuzz found a problem (exit ${result}); see ${WORK}/artifacts")
endif()
