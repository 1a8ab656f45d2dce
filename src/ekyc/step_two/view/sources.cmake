# Step-two screen, its result table and tabs, and the fee sheet.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/step_two_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/step_two_screen.cpp)
set(_step_two_qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepTwo.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycAccountList.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycAccountListButton.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepTwoSelectButtons.qml
    ${CMAKE_CURRENT_LIST_DIR}/FeeDetailModal.qml)
foreach(_f IN LISTS _step_two_qml)
  get_filename_component(_n ${_f} NAME)
  set_source_files_properties(${_f} PROPERTIES QT_RESOURCE_ALIAS ${_n})
endforeach()
qt_target_qml_sources(ekyc QML_FILES ${_step_two_qml})
