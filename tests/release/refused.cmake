# Runs PROGRAM with ARGS (a ;-list) and passes only when it exits with status 2 and says on stderr
# what EXPECT (a regular expression) matches: a refused option is an error, told as one.
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 30)
message("${out}${err}")
if(NOT rc STREQUAL "2")
  message(FATAL_ERROR "${PROGRAM} exited with ${rc}, not 2")
endif()
if(NOT err MATCHES "${EXPECT}")
  message(FATAL_ERROR "stderr does not match: ${EXPECT}")
endif()
