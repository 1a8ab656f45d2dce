# Step-one screen.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/step_one_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/step_one_screen.cpp)
# The shell opens "step_one/EKycStepOne".
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/EKycStepOne.qml PROPERTIES
    QT_RESOURCE_ALIAS step_one/EKycStepOne.qml)
qt_target_qml_sources(ekyc QML_FILES ${CMAKE_CURRENT_LIST_DIR}/EKycStepOne.qml)
