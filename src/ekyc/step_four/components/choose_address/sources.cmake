# The address and branch pickers and their searchable list page ("EKycSearchableList").
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/address_picker.h
    ${CMAKE_CURRENT_LIST_DIR}/address_picker.cpp)
set(_pickers_qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycSearchableList.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycChooseSelector.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycChooseErrorLine.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycChooseAddress.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycChooseAddressLoading.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycChooseBranch.qml)
foreach(_f IN LISTS _pickers_qml)
  get_filename_component(_n ${_f} NAME)
  set_source_files_properties(${_f} PROPERTIES QT_RESOURCE_ALIAS ${_n})
endforeach()
qt_target_qml_sources(ekyc QML_FILES ${_pickers_qml})
