# Runs lupdate over the module's sources into a copy of the English translation and fails when
# any text has no finished English: a text added or changed without its translation.
# -DLUPDATE=... -DSOURCE_DIR=<repo> -DWORK=<dir> -DOPTIONS=<lupdate options, ;-separated>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ts ${WORK}/ekyc_en.ts)
file(COPY_FILE ${SOURCE_DIR}/src/ekyc/i18n/ekyc_en.ts ${ts})
file(GLOB_RECURSE sources LIST_DIRECTORIES false
    ${SOURCE_DIR}/src/ekyc/*.cpp ${SOURCE_DIR}/src/ekyc/*.h ${SOURCE_DIR}/src/ekyc/*.qml)
string(REPLACE ";" "\n" list "${sources}")
file(WRITE ${WORK}/sources.lst "${list}\n")
execute_process(
    COMMAND ${LUPDATE} ${OPTIONS} -I ${SOURCE_DIR}/src/ekyc -I ${SOURCE_DIR}/include
            -I ${SOURCE_DIR}/src/vision/include @${WORK}/sources.lst -ts ${ts}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${status})")
endif()
file(READ ${ts} text)
string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation type=\"unfinished\"" open "${text}")
list(LENGTH open unfinished)
string(REGEX MATCHALL "<source>" all "${text}")
list(LENGTH all total)
message("translations: ${total} texts, ${unfinished} without a finished English")
if(unfinished GREATER 0)
  foreach(entry IN LISTS open)
    string(REGEX REPLACE "<source>([^<]*)</source>.*" "\\1" source "${entry}")
    message("  no English: ${source}")
  endforeach()
  message(FATAL_ERROR "translate them in src/ekyc/i18n/ekyc_en.ts (cmake --build BUILD --target ekyc_lupdate updates it)")
endif()
