# Runs PROGRAM with ARGS (a ;-list) and passes only when it exits with 0 and its stdout matches
# EXPECT (a regular expression): a CTest pass pattern alone would ignore the exit code.
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited with ${rc}")
endif()
if(NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "output does not match: ${EXPECT}")
endif()
