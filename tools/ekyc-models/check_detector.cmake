# Fails the build with a clear message when the npm-installed detector is missing.
if(NOT EXISTS "${DETECTOR}")
  message(FATAL_ERROR "The pretrained face detector ${DETECTOR} is missing: run scripts/setup.sh "
                      "(it installs the npm packages), then build again.")
endif()
