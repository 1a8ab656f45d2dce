# cmake -P: install, then build and run the two example hosts against the install only.
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/run_support.cmake)

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component ekyc)
foreach(forbidden lib/libekyc.a include/ekyc/../shell include/helpers)
  if(EXISTS ${prefix}/${forbidden})
    message(FATAL_ERROR "the package ships ${forbidden}")
  endif()
endforeach()
file(GLOB_RECURSE headers RELATIVE ${prefix}/include ${prefix}/include/*)
if(NOT headers STREQUAL "ekyc/ekyc.h")
  message(FATAL_ERROR "public headers: ${headers} (only ekyc/ekyc.h)")
endif()

foreach(example c-host qt-host)
  set(build ${WORK_DIR}/build-${example})
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/${example} -B ${build} -G ${GENERATOR}
      -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
  run(${CMAKE_COMMAND} --build ${build})
endforeach()

# The first screen: the C host ends when it asked for the configuration; the Qt host saves it.
run(${WORK_DIR}/build-c-host/ekyc-c-host --first-screen)
if(NOT run_output MATCHES "FIRST_SCREEN config asked")
  message(FATAL_ERROR "c host did not reach the first screen:\n${run_output}")
endif()
run(${WORK_DIR}/build-qt-host/ekyc-qt-host --screenshot ${WORK_DIR}/qt-host.png)
if(NOT run_output MATCHES "FIRST_SCREEN saved")
  message(FATAL_ERROR "qt host did not reach the first screen:\n${run_output}")
endif()

# The contract page: its web view starts the web engine, which aborts a process whose
# application was made without what it needs (the C host's is ekyc_run's).
if(SANDBOX)
  foreach(example c-host qt-host)
    run(bash ${CMAKE_CURRENT_LIST_DIR}/with_sandbox.sh ${SANDBOX} ${WORK_DIR}/sandbox-${example}
        ${WORK_DIR}/build-${example}/ekyc-${example})
    if(NOT run_output MATCHES "CONTRACT_PAGE shown")
      message(FATAL_ERROR "${example} did not show the contract page:\n${run_output}")
    endif()
  endforeach()
endif()

# pkg-config: the C host again, built by the compiler alone.
find_program(PKG_CONFIG pkg-config REQUIRED)
file(GLOB_RECURSE pc_file ${prefix}/*/ekyc.pc)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run(${PKG_CONFIG} --cflags --libs ekyc)
separate_arguments(flags UNIX_COMMAND "${run_output}")
run(${C_COMPILER} ${SOURCE_DIR}/examples/c-host/main.c ${flags} -o ${WORK_DIR}/c-host-pc)
message(STATUS "package complete: ${prefix}")
