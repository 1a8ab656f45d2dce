# The two step-four screens ("EKycStepFourPointOne", "EKycStepFourPointTwo"), a C++ part each.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/step_four_views.h
    ${CMAKE_CURRENT_LIST_DIR}/step_four_page.h
    ${CMAKE_CURRENT_LIST_DIR}/step_four_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/personal_info_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/personal_info_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/services_screen.cpp)
ekyc_root_qml_files(
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepFourPointOne.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepFourPointTwo.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycCheckedButton.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycCheckedButtons.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepFourTitleText.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepFourTitleWithIcon.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepFourTitleWithPointer.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepFourTitleWithHouse.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepFourTitleWithPerson.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepFourTitleWithCard.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepFourTitleContentWithDot.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycDetailButton.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycCardFeatures.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycCardPicture.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycSingleCard.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycMultipleCards.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycOpenVirtualCard.qml
    ${CMAKE_CURRENT_LIST_DIR}/DetailHalvoraLUMO.qml)
