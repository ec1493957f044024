# cmake --install and the Debian package of the tools (make package): the
# native harbex-build and harbex-info in bin/, and the Windows programs they
# put into setup packages (the engine, the launcher, the uninstaller) in
# share/harbex/, where harbex-build looks for them beside ../share/harbex.
if(HARBEX_WINDOWS)
  return()
endif()

include(GNUInstallDirs)
install(TARGETS harbex-build harbex-info RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(HARBEX_WIN32_BUILD_DIR)
  foreach(program HarbexSetup.exe HarbexLauncher.exe UnHarbex.exe)
    install(FILES ${HARBEX_WIN32_BUILD_DIR}/bin/${program} DESTINATION ${CMAKE_INSTALL_DATADIR}/harbex OPTIONAL)
  endforeach()
endif()
set(_doc ${CMAKE_INSTALL_DATADIR}/doc/harbex-tools)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${_doc})
install(FILES ${PROJECT_SOURCE_DIR}/tools/build/README.md DESTINATION ${_doc} RENAME harbex-build.md)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME harbex-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ulverin Harbex <harbex@ulverin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Harbex installer builder: harbex-build and harbex-info")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Builds Windows setup programs (setup.exe) from a project file, and lists,\n tests and unpacks setup packages.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
