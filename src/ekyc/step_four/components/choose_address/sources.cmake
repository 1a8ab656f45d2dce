# The address and branch pickers and their searchable list page ("EKycSearchableList").
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/address_picker.h
    ${CMAKE_CURRENT_LIST_DIR}/address_picker.cpp)
ekyc_root_qml_files(
    ${CMAKE_CURRENT_LIST_DIR}/EKycSearchableList.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycChooseSelector.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycChooseErrorLine.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycChooseAddress.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycChooseAddressLoading.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycChooseBranch.qml)
