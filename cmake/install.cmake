# Installing and packaging: `cmake --install` puts the program in bin/, the start
# directory's data in share/pavlom/, the desktop entry, the icon and the manual page in
# their freedesktop and man places; `cpack` (make deb) wraps the same tree in a Debian
# package whose dependencies come from the shared libraries the program links.
include(GNUInstallDirs)

# The icon, drawn at the sizes of the hicolor theme.
add_executable(make_icon tools/make_icon.cpp)
target_link_libraries(make_icon PRIVATE PNG::PNG)
set(PAVLOM_ICON_SIZES 16 32 48 64 128 256)
set(icons)
foreach(size ${PAVLOM_ICON_SIZES})
  set(icon ${PAVLOM_GENERATED}/icons/${size}x${size}/pavlom.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PAVLOM_GENERATED}/icons/${size}x${size}
    COMMAND make_icon ${size} ${icon}
    DEPENDS make_icon
    COMMENT "Icon ${size}x${size}")
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page with this version, compressed as Debian keeps manual pages.
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/pavlom.1 ${PAVLOM_GENERATED}/pavlom.1 @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${PAVLOM_GENERATED}/pavlom.1.gz
  COMMAND ${GZIP} -9n -c ${PAVLOM_GENERATED}/pavlom.1 > ${PAVLOM_GENERATED}/pavlom.1.gz
  DEPENDS ${PAVLOM_GENERATED}/pavlom.1
  COMMENT "Manual page pavlom.1")
add_custom_target(install_files ALL DEPENDS ${icons} ${PAVLOM_GENERATED}/pavlom.1.gz)

install(TARGETS pavlom RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
  ${PAVLOM_RUN_DIR}/pavlom.gxl ${PAVLOM_RUN_DIR}/MASTER.DMC ${PAVLOM_RUN_DIR}/prtgif.dta
  ${PAVLOM_RUN_DIR}/pavlompt.cfg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/pavlom)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/printers/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pavlom/printers
  FILES_MATCHING PATTERN "*.cfg")
install(DIRECTORY ${PAVLOM_RUN_DIR}/LIB DESTINATION ${CMAKE_INSTALL_DATADIR}/pavlom)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/pavlom.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PAVLOM_GENERATED}/pavlom.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# --- the Debian package -----------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pavlom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Pavlom developers <pavlom@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a picture into a counted cross-stitch chart")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "turn a picture into a counted cross-stitch chart\n Pavlom opens a GIF picture and makes every pixel one stitch. It reduces the\n colours, matches them to DMC flosses, gives each a symbol, shows the chart\n for editing, rescales it for a fabric count, prints it with a colour key and\n saves it as a picture or a chart file. A motif library of alphabets,\n borders and small motifs comes with it.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# the PDF chart's font is opened by its path, so no library names it
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
