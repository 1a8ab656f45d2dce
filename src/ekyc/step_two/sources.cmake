target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_step_two_notifier.h
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_step_two_notifier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/step_two_models.h
    ${CMAKE_CURRENT_LIST_DIR}/fee_modal/fee_detail_modal_notifier.h
    ${CMAKE_CURRENT_LIST_DIR}/fee_modal/fee_detail_modal_notifier.cpp)
