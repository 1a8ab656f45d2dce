target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fee_detail_modal_notifier.h
    ${CMAKE_CURRENT_LIST_DIR}/fee_detail_modal_notifier.cpp)
