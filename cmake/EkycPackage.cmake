# The module as a host links it: libekyc.so (the static layers, the QML module's plugin and
# its resources all inside), exporting only the ekyc_* entry of include/ekyc/ekyc.h.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

add_library(ekyc_shared SHARED ${PROJECT_SOURCE_DIR}/include/ekyc/ekyc.h)
add_library(ekyc::ekyc ALIAS ekyc_shared)
set_target_properties(ekyc_shared PROPERTIES
    OUTPUT_NAME ekyc
    EXPORT_NAME ekyc
    LINKER_LANGUAGE CXX
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    # Its libraries come from the system's (or the host's) paths: no RUNPATH, in the build
    # tree either, so the loader never searches a build folder or the current directory.
    SKIP_BUILD_RPATH ON BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "")
# Nothing else refers to the C entry: without the reference the linker would leave its object
# (which holds every ekyc_* function) out of the archive.
target_link_libraries(ekyc_shared PRIVATE ekyc)
target_link_options(ekyc_shared PRIVATE "LINKER:--undefined=ekyc_start")
set(ekyc_symbol_map ${CMAKE_CURRENT_LIST_DIR}/ekyc.map)
target_link_options(ekyc_shared PRIVATE "LINKER:--version-script=${ekyc_symbol_map}")
set_target_properties(ekyc_shared PROPERTIES LINK_DEPENDS ${ekyc_symbol_map})
# Only the public header: the module's own headers stay inside.
target_include_directories(ekyc_shared INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS ekyc_shared EXPORT ekycTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ekyc
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ekyc)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ekyc
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT ekyc)
install(FILES ${PROJECT_SOURCE_DIR}/docs/embedding.md ${PROJECT_SOURCE_DIR}/docs/models.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT ekyc)
# The development models, when this build made them, as a component of their own:
# cmake --install BUILD --component models --prefix DIR gives DIR/share/ekyc/models/, the folder
# for ekyc_set_models_dir. Production ships its own trained models there instead.
install(DIRECTORY ${EKYC_DATA_DIR}/models/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/ekyc/models COMPONENT models
    OPTIONAL EXCLUDE_FROM_ALL
    # The benchmark's models and the int8 versions are not the module's.
    PATTERN "bench_*" EXCLUDE
    PATTERN "*_int8.tflite" EXCLUDE)
install(EXPORT ekycTargets NAMESPACE ekyc::
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ekyc COMPONENT ekyc)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ekycConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/ekycConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ekyc)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/ekycConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/ekycConfig.cmake
              ${PROJECT_BINARY_DIR}/package/ekycConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ekyc COMPONENT ekyc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ekyc.pc.in ${PROJECT_BINARY_DIR}/package/ekyc.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/ekyc.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ekyc)
