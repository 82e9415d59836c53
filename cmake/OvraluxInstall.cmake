# The installable package: the libraries, their headers under include/ovralux (as the sources include
# them, "graphics/TOVBitmap.h"), and a CMake package config, so that another program writes
# find_package(Ovralux) and links Ovralux::Ovralux. Qt and the thread library come through the
# config's dependencies.
include(CMakePackageConfigHelpers)

add_library(ov_package INTERFACE)
target_link_libraries(ov_package INTERFACE ov_core)
set_target_properties(ov_package PROPERTIES EXPORT_NAME Ovralux)
set_target_properties(ov_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(ov_graphics PROPERTIES EXPORT_NAME graphics)
set_target_properties(ov_core PROPERTIES EXPORT_NAME core)

set(ov_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Ovralux)
install(TARGETS ov_platform ov_graphics ov_core ov_package EXPORT OvraluxTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ovralux)
foreach(folder platform graphics view layers text)
    install(DIRECTORY ${folder} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ovralux
            FILES_MATCHING PATTERN "*.h" PATTERN "*_p.h" EXCLUDE)
endforeach()
install(EXPORT OvraluxTargets NAMESPACE Ovralux:: DESTINATION ${ov_package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/OvraluxConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/OvraluxConfig.cmake INSTALL_DESTINATION ${ov_package_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/OvraluxConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/OvraluxConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/OvraluxConfigVersion.cmake
        DESTINATION ${ov_package_dir})
