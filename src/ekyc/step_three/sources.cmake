find_package(PkgConfig REQUIRED)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET GLOBAL libturbojpeg)

target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_step_three_notifier.h
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_step_three_notifier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_step_three_liveness_notifier.h
    ${CMAKE_CURRENT_LIST_DIR}/ekyc_step_three_liveness_notifier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/jpeg_encoder.h
    ${CMAKE_CURRENT_LIST_DIR}/jpeg_encoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/jpeg_core.h
    ${CMAKE_CURRENT_LIST_DIR}/jpeg_core.cpp
    ${CMAKE_CURRENT_LIST_DIR}/capture_directory.h
    ${CMAKE_CURRENT_LIST_DIR}/capture_directory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/card_verdict_text.h
    ${CMAKE_CURRENT_LIST_DIR}/card_verdict_text.cpp)
target_link_libraries(ekyc PRIVATE PkgConfig::TURBOJPEG)
