# The form components (QML) and the fonts they use.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fonts.h
    ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_drop_down_button_model.h)
qt_target_qml_sources(ekyc QML_FILES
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
