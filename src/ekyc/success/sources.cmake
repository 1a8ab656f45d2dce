# The success screen that ends the flow.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/success_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/success_screen.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/EKycSuccess.qml PROPERTIES QT_RESOURCE_ALIAS EKycSuccess.qml)
qt_target_qml_sources(ekyc QML_FILES ${CMAKE_CURRENT_LIST_DIR}/EKycSuccess.qml)
