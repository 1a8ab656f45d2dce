# The OTP screen: countdown, digit row and buttons.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/otp_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/otp_screen.cpp)
ekyc_root_qml_files(
    ${CMAKE_CURRENT_LIST_DIR}/EKycOtp.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycOTPEditTexts.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycOTPEditText.qml)
