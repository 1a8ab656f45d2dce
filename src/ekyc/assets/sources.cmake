# Fonts and images of the interface, served from "qrc:/Ekyc/assets/...".
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui)

# Images: drawn by our own QPainter program at build time (no icon set is copied).
add_executable(ekyc_draw_images ${CMAKE_CURRENT_LIST_DIR}/images/draw_images.cpp)
target_link_libraries(ekyc_draw_images PRIVATE Qt6::Gui)
set_target_properties(ekyc_draw_images PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

set(ekyc_image_names
    ic_back ic_radio ic_radio_active ic_arrow_down ic_arrow_right ic_account ic_close img_bieuphi
    ic_capture ic_capture_disabled ic_switch_camera ic_x camera_temp ic_step_three_cccd
    liveness_face_bg bg_liveness_msg ic_liveness_avatar_1 ic_checked ic_checkbox_checked
    ic_checkbox_unchecked ic_point ic_home ic_person ic_credit_card hlvr_icon ic_success
    ic_check_success)
set(ekyc_image_dir ${CMAKE_CURRENT_BINARY_DIR}/assets/images)
set(ekyc_image_files "")
foreach(image IN LISTS ekyc_image_names)
  list(APPEND ekyc_image_files ${ekyc_image_dir}/${image}.png)
endforeach()
list(APPEND ekyc_image_files ${ekyc_image_dir}/liveness_instruction.gif)
add_custom_command(
    OUTPUT ${ekyc_image_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ekyc_image_dir}
    # A sanitizer build must not fail on the toolkit's one-time allocations at exit.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:ekyc_draw_images> ${ekyc_image_dir}
    DEPENDS ekyc_draw_images
    COMMENT "Drawing the interface images"
    VERBATIM)
qt_add_resources(ekyc ekyc_images
    PREFIX /Ekyc/assets/images
    BASE ${ekyc_image_dir}
    FILES ${ekyc_image_files})

# Fonts: Manrope from Debian's fonts-manrope (SIL OFL 1.1), embedded with its licence and
# registered under the brand's family names at start (components/fonts.h).
set(ekyc_font_dir /usr/share/fonts/truetype/manrope)
# The image program writes text (the fee schedule) in the same font.
target_compile_definitions(ekyc_draw_images PRIVATE EKYC_FONT_DIR="${ekyc_font_dir}")
set(ekyc_font_files "")
foreach(face Medium SemiBold Bold)
  if(EXISTS ${ekyc_font_dir}/Manrope-${face}.ttf)
    list(APPEND ekyc_font_files ${ekyc_font_dir}/Manrope-${face}.ttf)
  endif()
endforeach()
if(ekyc_font_files)
  qt_add_resources(ekyc ekyc_fonts
      PREFIX /Ekyc/assets/fonts
      BASE ${ekyc_font_dir}
      FILES ${ekyc_font_files})
  qt_add_resources(ekyc ekyc_font_licence
      PREFIX /Ekyc/assets/fonts
      BASE ${CMAKE_CURRENT_LIST_DIR}/fonts
      FILES ${CMAKE_CURRENT_LIST_DIR}/fonts/OFL.txt)
else()
  message(WARNING "fonts-manrope is not installed: the interface falls back to the system font")
endif()
