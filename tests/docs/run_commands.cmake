# cmake -P: every command of the README's "## Commands" section and of embedding.md's
# "## What to link and ship" build steps (the indented code lines), run from the source folder
# as written, in order. Three adjustments, each because the command as written cannot end or
# must not be repeated inside the suite:
#   - a ctest command gets -N: the suite it names is the one running this check;
#   - the demo without --journey is interactive: it passes once its first screen asked for the
#     configuration (its log line), and is then ended;
#   - an install --prefix under /opt goes to this check's work folder instead.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# The code lines of the section that starts with `heading` (up to the next "## ").
function(commands_of file heading out)
  file(STRINGS ${SOURCE_DIR}/${file} lines)
  set(inside OFF)
  set(found "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
      if(line STREQUAL "${heading}")
        set(inside ON)
      else()
        set(inside OFF)
      endif()
    elseif(inside AND line MATCHES "^    [A-Za-z]" AND NOT line MATCHES "^    [a-z_]+\\(")
      string(SUBSTRING "${line}" 4 -1 command)
      string(REGEX REPLACE " +#.*$" "" command "${command}")
      list(APPEND found "${command}")
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${file}: no commands under \"${heading}\"")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

commands_of(README.md "## Commands" readme)
commands_of(docs/embedding.md "## What to link and ship" embedding)
# Only the build steps of embedding.md: its CMake lines for a host are not shell commands.
list(FILTER embedding INCLUDE REGEX "^cmake ")

set(n 0)
foreach(command IN LISTS readme embedding)
  math(EXPR n "${n} + 1")
  set(run "${command}")
  if(run MATCHES "^ctest ")
    string(APPEND run " -N")
  endif()
  string(REGEX REPLACE "--prefix /opt/[^ ]*" "--prefix ${WORK_DIR}/prefix" run "${run}")
  message(STATUS "[${n}] ${command}")
  if(run MATCHES "ekyc-demo$")
    # Interactive: its first screen's log line is the sign it runs; then it is ended.
    # In a process group of its own, so that its sandbox child ends with it.
    set(log ${WORK_DIR}/demo.log)
    set(script "setsid ${run} > ${log} 2>&1 & pid=$!
for i in $(seq 1200); do
  grep -q 'EKYC SET-CONFIG start' ${log} && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
grep -q 'EKYC SET-CONFIG start' ${log}; ok=$?
kill -TERM -- -$pid 2>/dev/null; wait $pid 2>/dev/null
exit $ok")
  else()
    set(script "${run}")
  endif()
  execute_process(COMMAND bash -c "${script}" WORKING_DIRECTORY ${SOURCE_DIR}
      RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "\"${command}\" failed (${code}):\n${out}\n${err}")
  endif()
  if(command MATCHES "--journey happy" AND NOT out MATCHES "SUCCESS ")
    message(FATAL_ERROR "\"${command}\" printed no SUCCESS line:\n${out}")
  endif()
endforeach()
if(NOT EXISTS ${WORK_DIR}/prefix/include/ekyc/ekyc.h)
  message(FATAL_ERROR "embedding.md's install step installed no ekyc.h")
endif()
message(STATUS "${n} documented commands ran as written")
