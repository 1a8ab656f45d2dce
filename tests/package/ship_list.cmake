cmake_minimum_required(VERSION 3.25)
# cmake -P: the ship list of docs/embedding.md is true. Installs the package (and the models
# component, when the build made the models) into a fresh prefix, then compares both ways:
# the NEEDED entries of libekyc.so with the listed libraries, the imports of the module's QML
# files with the listed QML modules. Also: no RUNPATH entry that is empty.
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/run_support.cmake)

# The backticked names of the list under "<!-- ship list: TITLE -->".
function(listed title out)
  file(READ ${SOURCE_DIR}/docs/embedding.md doc)
  string(FIND "${doc}" "<!-- ship list: ${title} -->" begin)
  if(begin LESS 0)
    message(FATAL_ERROR "embedding.md has no ship list \"${title}\"")
  endif()
  string(SUBSTRING "${doc}" ${begin} -1 rest)
  string(FIND "${rest}" "<!-- end of ship list -->" end)
  string(SUBSTRING "${rest}" 0 ${end} section)
  string(REGEX MATCHALL "`[^`]+`" names "${section}")
  list(TRANSFORM names REPLACE "`" "")
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Every name of `want` among `have`, and (with `exact`) nothing else.
function(compare what have want exact)
  foreach(name IN LISTS want)
    if(NOT name IN_LIST have)
      message(FATAL_ERROR "embedding.md lists ${what} ${name}, which is not used")
    endif()
  endforeach()
  if(exact)
    foreach(name IN LISTS have)
      if(NOT name IN_LIST want)
        message(FATAL_ERROR "${what} ${name} is used but not in embedding.md's ship list")
      endif()
    endforeach()
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component ekyc)
file(GLOB library ${prefix}/lib*/libekyc.so)
if(NOT library)
  message(FATAL_ERROR "the package has no libekyc.so")
endif()

# NEEDED of the installed library; no empty RUNPATH entry there nor in the build tree's.
file(GLOB built ${BUILD_DIR}/lib*/libekyc.so)
foreach(file IN LISTS built library)
  run(readelf -d ${file})
  if(run_output MATCHES "\\((RUNPATH|RPATH)\\)[^[]*\\[([^]]*)\\]")
    set(path "${CMAKE_MATCH_2}")
    if(path STREQUAL "" OR path MATCHES "(^:|::|:$)")
      message(FATAL_ERROR "${file}: a RUNPATH with an empty entry ([${path}]): the loader "
                          "would search the current directory")
    endif()
  endif()
endforeach()
string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]+\\]" entries "${run_output}")
set(needed "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".*\\[(.+)\\]" "\\1" name "${entry}")
  list(APPEND needed ${name})
endforeach()

listed("libraries" shipped)
listed("development libraries" development)
compare("library" "${needed}" "${shipped}" OFF)
if(DEV_BUILD)
  compare("library" "${needed}" "${development}" OFF)
  list(APPEND shipped ${development})
endif()
compare("library" "${needed}" "${shipped}" ON)

file(GLOB_RECURSE qml_files ${SOURCE_DIR}/src/ekyc/*.qml)
set(imports "")
foreach(file IN LISTS qml_files)
  file(STRINGS ${file} lines REGEX "^import [A-Za-z]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^import ([A-Za-z][A-Za-z0-9.]*).*" "\\1" module "${line}")
    if(NOT module STREQUAL "Ekyc")  # the module's own, inside libekyc.so
      list(APPEND imports ${module})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES imports)
listed("QML modules" qml_listed)
compare("QML module" "${imports}" "${qml_listed}" ON)

# The models, as their own component: the three files, the classifiers' model cards and their
# manifest, nothing else.
if(EXISTS ${BUILD_DIR}/data/models/manifest.sha256)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component models)
  file(GLOB models RELATIVE ${prefix}/share/ekyc/models ${prefix}/share/ekyc/models/*)
  list(SORT models)
  set(expected
      "Faceliveness_mobilenetv2_0.25_mymodel_3_train_01042022_export_01042022.json"
      "Faceliveness_mobilenetv2_0.25_mymodel_3_train_01042022_export_01042022.tflite"
      "cardliveness_mymodel_12_mobilenetv2_26classes_finger_spotlight_04042022_1553.json"
      "cardliveness_mymodel_12_mobilenetv2_26classes_finger_spotlight_04042022_1553.tflite"
      "face_detection_back.tflite" "manifest.sha256")
  if(NOT models STREQUAL expected)
    message(FATAL_ERROR "models component: ${models}\nexpected: ${expected}")
  endif()
endif()
list(LENGTH needed n_needed)
list(LENGTH imports n_imports)
message(STATUS "ship list true: ${n_needed} NEEDED libraries, ${n_imports} QML modules")
