# The endpoint clients (the client core and settings are listed by the module itself).
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/endpoint_support.h
    ${CMAKE_CURRENT_LIST_DIR}/endpoint_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json_variant.h
    ${CMAKE_CURRENT_LIST_DIR}/json_variant.cpp
    ${CMAKE_CURRENT_LIST_DIR}/step_one_api.h
    ${CMAKE_CURRENT_LIST_DIR}/step_one_api.cpp
    ${CMAKE_CURRENT_LIST_DIR}/step_two_api.h
    ${CMAKE_CURRENT_LIST_DIR}/step_two_api.cpp
    ${CMAKE_CURRENT_LIST_DIR}/step_three_api.h
    ${CMAKE_CURRENT_LIST_DIR}/step_three_api.cpp
    ${CMAKE_CURRENT_LIST_DIR}/step_four_api.h
    ${CMAKE_CURRENT_LIST_DIR}/step_four_api.cpp)
