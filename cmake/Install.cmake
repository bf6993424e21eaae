include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS lumstylemodel lumstylemodel_io lumstylemodel_chart lumstylemodel_themes lumstylemodel_inspect
  EXPORT lumstylemodelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY include/lumstylemodel DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT lumstylemodelTargets
  NAMESPACE lumstylemodel::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/lumstylemodel)

configure_package_config_file(cmake/lumstylemodelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/lumstylemodelConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/lumstylemodel)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/lumstylemodelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/lumstylemodelConfig.cmake
  ${PROJECT_BINARY_DIR}/lumstylemodelConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/lumstylemodel)

configure_file(cmake/lumstylemodel.pc.in ${PROJECT_BINARY_DIR}/lumstylemodel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/lumstylemodel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
configure_file(cmake/lumstylemodel-io.pc.in ${PROJECT_BINARY_DIR}/lumstylemodel-io.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/lumstylemodel-io.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
configure_file(cmake/lumstylemodel-chart.pc.in ${PROJECT_BINARY_DIR}/lumstylemodel-chart.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/lumstylemodel-chart.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
configure_file(cmake/lumstylemodel-themes.pc.in ${PROJECT_BINARY_DIR}/lumstylemodel-themes.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/lumstylemodel-themes.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(TARGET lumstyle)
  install(TARGETS lumstyle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/tools/lumstyle/lumstyle.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The documents `lumstyle demo` walks through.
  install(FILES examples/documents/brand.palettes.json examples/documents/chart.preferences.json
                examples/documents/chart.styles.json
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lumstylemodel/documents)
  # The chart examples the demo draws, beside the documents.
  install(FILES examples/charts/sales.csv examples/charts/light.styles.json examples/charts/dark.styles.json
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lumstylemodel/charts)
endif()
