# cmake -P: the release library holds no path of the build machine and no name of a
# development switch of the environment (it reads none).
execute_process(COMMAND strings -a ${FILE} RESULT_VARIABLE rc OUTPUT_VARIABLE text)
if(NOT rc EQUAL 0 OR text STREQUAL "")
  message(FATAL_ERROR "strings ${FILE} failed")
endif()
foreach(needle IN ITEMS ${SOURCE_DIR} ${BINARY_DIR} EKYC_TFLITE_NO_SIMD EKYC_TFLITE_NO_AVX512
                        EKYC_MODELS_DIR EKYC_DATA_DIR EKYC_FACE_PHOTO)
  string(FIND "${text}" "${needle}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${FILE} holds \"${needle}\"")
  endif()
endforeach()
if(NOT text MATCHES "ekyc_start")
  message(FATAL_ERROR "${FILE}: no ekyc_start among its strings, the check looked at nothing")
endif()
message(STATUS "${FILE}: no build path, no development switch")
