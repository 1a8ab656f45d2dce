# The two step-four screens ("EKycStepFourPointOne", "EKycStepFourPointTwo") and their parts.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/step_four_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/step_four_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tinted_image.h
    ${CMAKE_CURRENT_LIST_DIR}/tinted_image.cpp)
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
