# Runs COMMAND with the `cmake -E env` arguments in ENVIRONMENT (separated by "|"), and checks
# its exit status and that its whole stderr matches the regular expression EXPECTED_STDERR.
string(REPLACE "|" ";" environment "${ENVIRONMENT}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env ${environment} "${COMMAND}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE stdout
  ERROR_VARIABLE stderr
  TIMEOUT 60)
if(NOT status STREQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECTED_STATUS}; stderr:\n${stderr}")
endif()
if(NOT stderr MATCHES "${EXPECTED_STDERR}")
  message(FATAL_ERROR "stderr does not match ${EXPECTED_STDERR}:\n${stderr}")
endif()
