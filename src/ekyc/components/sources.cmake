# The form components (QML), the fonts they use and the icon item every screen draws with.
find_package(Qt6 6.4 REQUIRED COMPONENTS Svg)
target_link_libraries(ekyc PUBLIC Qt6::Svg)
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fonts.h
    ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/icon.h
    ${CMAKE_CURRENT_LIST_DIR}/icon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_drop_down_button_model.h)
# The palette: `Theme` from `import Ekyc`.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/Theme.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
qt_target_qml_sources(ekyc QML_FILES
    components/Theme.qml
    components/form_rules.mjs
    components/EKycMediumText.qml
    components/EKycProgress.qml
    components/EKycBanner.qml
    components/EKycStepIndicator.qml
    components/EKycButtonAction.qml
    components/EKycButtonActionNoBg.qml
    components/EKycRadio.qml
    components/EKycDropDownButton.qml
    components/EKycEditText.qml
    components/EKycEditTextPhoneNumber.qml
    components/EKycLabelInfo.qml
    components/EKycLabelInfoCMND.qml
    components/EKycDashedSeperator.qml)
