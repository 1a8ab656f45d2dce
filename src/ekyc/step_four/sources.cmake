target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_step_four_notifier.h
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_step_four_notifier.cpp)
