# Small helpers of the screens.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/debouncer.h
    ${CMAKE_CURRENT_LIST_DIR}/debouncer.cpp)
