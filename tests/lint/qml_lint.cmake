# Runs qmllint on each QML file under SOURCE_DIR with IMPORT_DIR (the built module) as import
# path, with the QML compiler's findings as warnings (a binding or function it cannot compile:
# an untyped row, a member reached through `parent`, a function without types); fails on any
# warning or error, listing them all.
file(GLOB_RECURSE files LIST_DIRECTORIES false ${SOURCE_DIR}/*.qml)
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "no QML files under ${SOURCE_DIR}")
endif()

set(failed 0)
foreach(file IN LISTS files)
  execute_process(
      COMMAND ${QMLLINT} --compiler warning -I ${IMPORT_DIR} ${file}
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
message("qmllint: ${count} QML files, no findings")
