# Step-one screen, the alert dialog of the flow and the palette of the first screens.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/step_one_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/step_one_screen.cpp)
set(_step_one_qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepOne.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycAlertDialog.qml
    ${CMAKE_CURRENT_LIST_DIR}/ScreenLook.qml)
# The shell opens "step_one/EKycStepOne"; the others by their bare names.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/EKycStepOne.qml PROPERTIES QT_RESOURCE_ALIAS step_one/EKycStepOne.qml)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/EKycAlertDialog.qml PROPERTIES QT_RESOURCE_ALIAS EKycAlertDialog.qml)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ScreenLook.qml PROPERTIES
    QT_RESOURCE_ALIAS ScreenLook.qml QT_QML_SINGLETON_TYPE TRUE)
qt_target_qml_sources(ekyc QML_FILES ${_step_one_qml})
