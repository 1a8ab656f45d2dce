target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_step_one_notifier.h
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_step_one_notifier.cpp)
