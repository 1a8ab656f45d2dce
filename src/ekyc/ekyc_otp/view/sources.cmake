# The OTP screen: countdown, digit row and buttons.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/otp_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/otp_screen.cpp)
set(_otp_qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycOtp.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycOTPEditTexts.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycOTPEditText.qml)
foreach(_f IN LISTS _otp_qml)
  get_filename_component(_n ${_f} NAME)
  set_source_files_properties(${_f} PROPERTIES QT_RESOURCE_ALIAS ${_n})
endforeach()
qt_target_qml_sources(ekyc QML_FILES ${_otp_qml})
