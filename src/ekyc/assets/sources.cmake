# Fonts and icons of the interface, served from "qrc:/Ekyc/assets/...".
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui)

# Icons: vector files of our own, drawn and tinted at run time (components/icon.h).
file(GLOB ekyc_icon_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/icons/*.svg)
qt_add_resources(ekyc ekyc_icons
    PREFIX /Ekyc/assets/icons
    BASE ${CMAKE_CURRENT_LIST_DIR}/icons
    FILES ${ekyc_icon_files})

# Fonts: Manrope from Debian's fonts-manrope (SIL OFL 1.1), embedded with its licence and
# registered under the brand's family names at start (components/fonts.h).
set(ekyc_font_dir /usr/share/fonts/truetype/manrope)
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
