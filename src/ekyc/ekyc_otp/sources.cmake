target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_otp_notifier.h
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_otp_notifier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/url_launcher.h
    ${CMAKE_CURRENT_LIST_DIR}/url_launcher.cpp)
