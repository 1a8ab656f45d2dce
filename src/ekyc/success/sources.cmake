# The success screen that ends the flow.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/success_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/success_screen.cpp)
ekyc_root_qml_files(${CMAKE_CURRENT_LIST_DIR}/EKycSuccess.qml)
