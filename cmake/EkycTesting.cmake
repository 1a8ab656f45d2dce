include(CTest)
set(EKYC_TEST_ENV
    "QT_QPA_PLATFORM=offscreen"
    "QT_QUICK_BACKEND=software"
    "EKYC_DATA_DIR=${PROJECT_BINARY_DIR}/data"
    "EKYC_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "EKYC_BIN_DIR=${PROJECT_BINARY_DIR}/bin"
    # Read only by sanitizer builds: leaks of system libraries that are not the module's.
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")

# ekyc_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s] [FAMILIES fam=filter ...])
# One executable, registered with CTest (GoogleTest or Qt Test; the main comes from LIBS).
# FAMILIES (GoogleTest only) registers one entry per family instead, NAME.fam running the cases
# that the --gtest_filter pattern picks, so that CTest runs them side by side; NAME.rest runs
# whatever no family picks, so that a new case is never left out.
function(ekyc_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;FAMILIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(entries "")
  if(T_FAMILIES)
    set(picked "")
    foreach(family IN LISTS T_FAMILIES)
      string(REGEX MATCH "^([^=]+)=(.+)$" matched "${family}")
      if(NOT matched)
        message(FATAL_ERROR "ekyc_add_test(${T_NAME}): family '${family}' is not name=filter")
      endif()
      add_test(NAME ${T_NAME}.${CMAKE_MATCH_1}
               COMMAND ${T_NAME} --gtest_filter=${CMAKE_MATCH_2})
      list(APPEND entries ${T_NAME}.${CMAKE_MATCH_1})
      string(APPEND picked ":${CMAKE_MATCH_2}")
    endforeach()
    string(SUBSTRING "${picked}" 1 -1 picked)
    add_test(NAME ${T_NAME}.rest COMMAND ${T_NAME} --gtest_filter=-${picked})
    list(APPEND entries ${T_NAME}.rest)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(entries ${T_NAME})
  endif()
  set_tests_properties(${entries} PROPERTIES
      ENVIRONMENT "${EKYC_TEST_ENV}"
      TIMEOUT ${T_TIMEOUT}
      LABELS "${T_LABELS}")
endfunction()
