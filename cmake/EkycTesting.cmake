include(CTest)
set(EKYC_TEST_ENV
    "QT_QPA_PLATFORM=offscreen"
    "QT_QUICK_BACKEND=software"
    "EKYC_DATA_DIR=${PROJECT_BINARY_DIR}/data"
    "EKYC_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "EKYC_BIN_DIR=${PROJECT_BINARY_DIR}/bin"
    # Read only by sanitizer builds: leaks of system libraries that are not the module's.
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")

# ekyc_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s])
# One executable, registered with CTest (GoogleTest or Qt Test; the main comes from LIBS).
function(ekyc_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
      ENVIRONMENT "${EKYC_TEST_ENV}"
      TIMEOUT ${T_TIMEOUT}
      LABELS "${T_LABELS}")
endfunction()
