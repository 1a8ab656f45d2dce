# Step-three screens: the hub, the two card cameras and their reviews, the liveness instruction
# and recording screens, with their C++ parts.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/camera_preview.h
    ${CMAKE_CURRENT_LIST_DIR}/camera_preview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_camera.h
    ${CMAKE_CURRENT_LIST_DIR}/screen_camera.cpp
    ${CMAKE_CURRENT_LIST_DIR}/card_camera_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/card_camera_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/liveness_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/liveness_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/step_three_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/step_three_screen.cpp)
target_compile_definitions(ekyc PRIVATE EKYC_GENERAL_CONDITIONS_URL="${EKYC_GENERAL_CONDITIONS_URL}")
ekyc_root_qml_files(
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepThree.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepThreeCardCamera.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepThreeFrontCamera.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepThreeBackCamera.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepThreeCardReview.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepThreeFrontCameraReview.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepThreeBackCameraReview.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepThreeLivenessInstruction.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycLivenessAnimation.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepThreeLiveness.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycChecksUnavailable.qml)
