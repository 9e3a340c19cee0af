# Debian package: cpack -G DEB in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr. Runtime dependencies are computed from the
# binaries by dpkg-shlibdeps (package dpkg-dev).
set(CPACK_PACKAGE_NAME "tessarin")
set(CPACK_PACKAGE_VENDOR "Brastow")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Builds the pop-up navigation menu of a web site")
set(CPACK_PACKAGE_DESCRIPTION "Tessarin builds the pop-up navigation menu of a web site, one menu at a \
time: a name, a position and an ordered list of captions and links, kept in a small 'hmu' file. \
On command it writes the menu markup script, the menu style sheet and the menu behaviour script \
that a web page includes. tessarin-cli regenerates them from build scripts.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TESSARIN_WEB_SITE_ADDRESS}")
set(CPACK_PACKAGE_CONTACT "Brastow <tessarin@tessarin.example>")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "web")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts whose metrics fit the window's captions, and the desktop's opener
# for the help page and the browser preview.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-extra, xdg-utils")

include(CPack)
