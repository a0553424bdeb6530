# `cpack -G DEB` in a build folder makes a Debian package of what `cmake --install` installs.
# The libraries it needs are read from the programs (dpkg-shlibdeps); the font is named. The
# package follows Debian's layout for games: the programs in /usr/games (moved there by
# cmake/PackageLayout.cmake once installed into the package's folder), the copyright and the
# compressed changelog in /usr/share/doc/lotusreach, a manual page for each program.
set(CPACK_PACKAGE_NAME lotusreach)
set(CPACK_PACKAGE_VENDOR "Lotus Reach")
set(CPACK_PACKAGE_CONTACT "Lotus Reach maintainers <maintainers@lotusreach.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Text-driven cultivation life simulator")
set(CPACK_PACKAGE_DESCRIPTION "Name a role, buy talents with the merits of earlier lives, spend ten
attribute points, then live year by year through data-driven events until
the role dies, and start again.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY lotusreach)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageLayout.cmake)
include(CPack)

# The package's documents: the copyright as it stands, the changelog compressed as Debian wants
# it (gzip -9n: no name, no time, the same bytes every build).
set(LOTUS_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${LOTUS_CHANGELOG_GZ}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/docs/debian/changelog > ${LOTUS_CHANGELOG_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/debian/changelog)
add_custom_target(lotus_package_docs ALL DEPENDS ${LOTUS_CHANGELOG_GZ})
install(FILES ${PROJECT_SOURCE_DIR}/docs/debian/copyright ${LOTUS_CHANGELOG_GZ}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lotusreach)

# The manual pages of the installed programs (section 6: games), compressed the same way.
foreach(page lotusreach.6 lotusreach-sim.6)
  set(gz ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/docs/man/${page} > ${gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page})
  list(APPEND LOTUS_MAN_PAGES ${gz})
endforeach()
add_custom_target(lotus_man_pages ALL DEPENDS ${LOTUS_MAN_PAGES})
install(FILES ${LOTUS_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
