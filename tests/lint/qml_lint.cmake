# Runs qmllint on each QML file under SOURCE_DIR with IMPORT_DIR (the built module) as import
# path, with the QML compiler's findings as warnings (a binding or function it cannot compile:
# an untyped row, a member reached through `parent`, a function without types); fails on any
# warning or error, listing them all.
file(GLOB_RECURSE files LIST_DIRECTORIES false ${SOURCE_DIR}/*.qml)
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "no QML files under ${SOURCE_DIR}")
endif()

# Folders (under SOURCE_DIR) whose compiler findings do not fail the entry yet: the step-four
# screens, typed while they are split. Their other findings still fail it. Empty it, then
# remove it.
set(pending_step_four
    step_four/view/
    step_four/confirm/)

set(failed 0)
set(pending 0)
foreach(file IN LISTS files)
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
  set(compiler --compiler warning)
  foreach(folder IN LISTS pending_step_four)
    string(FIND "${relative}" "${folder}" at)
    if(at EQUAL 0)
      set(compiler "")
      math(EXPR pending "${pending} + 1")
    endif()
  endforeach()
  execute_process(
      COMMAND ${QMLLINT} ${compiler} -I ${IMPORT_DIR} ${file}
      RESULT_VARIABLE rc
      OUTPUT_VARIABLE out
      ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR out MATCHES "Warning|Error")
    math(EXPR failed "${failed} + 1")
    message("${out}")
  endif()
endforeach()
list(LENGTH files count)
if(failed)
  message(FATAL_ERROR "qmllint: ${failed} of ${count} QML files have findings")
endif()
message("qmllint: ${count} QML files, no findings (${pending} of them in pending_step_four, "
        "linted without the compiler's findings)")
