# Step-two screen, its result table and tabs, and the fee sheet.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/step_two_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/step_two_screen.cpp)
ekyc_root_qml_files(
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepTwo.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycAccountList.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycAccountListButton.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepTwoSelectButtons.qml
    ${CMAKE_CURRENT_LIST_DIR}/FeeDetailModal.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycFeeSchedule.qml)
