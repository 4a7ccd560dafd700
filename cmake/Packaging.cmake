# The Debian package: "cpack -G DEB" in the build directory writes vendolux_<version>_<arch>.deb
# with everything "cmake --install" installs, under /usr. Its dependencies are computed
# from the programs' shared libraries (dpkg-shlibdeps, package dpkg-dev).
include(GNUInstallDirs)

set(VENDOLUX_MAINTAINER "Vendolux <packages@vendolux.example>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vendolux)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Vendolux)
set(CPACK_PACKAGE_CONTACT ${VENDOLUX_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "customer disks, customer card, LZH archives and file ciphers")
# The summary above is the first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vendolux makes personalised customer disks for a small software vendor:
per product it keeps the master program, further files, target, two cipher
keys and the customers with their payments, and stamps each customer's name
or firm into the copy. Beside that it offers an address card, a revenue
chart, an archive manager for LZH archives with its own archiver
vendolux-lha, and two simple file ciphers. The user interface is German.
.
Kundendisketten, Adreßkartei, LZH-Archive und Dateiverschlüsselung:
Vendolux erstellt persönliche Kundendisketten für einen kleinen
Softwareanbieter, führt die Kunden mit ihren Zahlungen, zeigt den Umsatz
als Grafik, verwaltet LZH-Archive und verschlüsselt Dateien.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VENDOLUX_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts the windows and the print-outs are laid out for; Qt's own texts in German.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-translations-l10n")
# The extractor in front of a self-extracting archive is static on purpose: it runs on a
# machine without Vendolux or its libraries.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vendolux)
# Copyright and release history where Debian keeps them, with the maintainer and version
# of this build; the history compressed as policy wants it.
set(package_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/vendolux)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/copyright ${PROJECT_BINARY_DIR}/package/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/changelog ${PROJECT_BINARY_DIR}/package/changelog @ONLY)
find_program(VENDOLUX_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package/changelog.gz
  COMMAND ${VENDOLUX_GZIP} -9nkf ${PROJECT_BINARY_DIR}/package/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/package/changelog
  VERBATIM)
add_custom_target(package_documents ALL DEPENDS ${PROJECT_BINARY_DIR}/package/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/package/copyright ${PROJECT_BINARY_DIR}/package/changelog.gz
        DESTINATION ${package_doc_dir})
# The demo product (parameter file, master, further file) and its order list, where Debian
# keeps examples; the manual pages and the README try their examples on a copy of it.
set(demo_dir ${PROJECT_SOURCE_DIR}/examples/demo)
install(FILES ${demo_dir}/demo.vlx ${demo_dir}/vendoplan.exe ${demo_dir}/liesmich.txt ${demo_dir}/auftraege.csv
        DESTINATION ${package_doc_dir}/examples)
include(CPack)
