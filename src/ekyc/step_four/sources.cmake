target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_step_four_notifier.h
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_step_four_notifier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_step_four_forms.cpp)
# The pickers' search: pure C++ (also compiled into its test and the bench).
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/components/choose_address/search_text.h
    ${CMAKE_CURRENT_LIST_DIR}/components/choose_address/search_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/components/choose_address/searchable_index.h
    ${CMAKE_CURRENT_LIST_DIR}/components/choose_address/searchable_index.cpp)
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/components/choose_address/searchable_list_filter.h
    ${CMAKE_CURRENT_LIST_DIR}/components/choose_address/searchable_list_filter.cpp)
# The pickers (a folder too deep for the module's sources.cmake glob).
include(${CMAKE_CURRENT_LIST_DIR}/components/choose_address/sources.cmake)
