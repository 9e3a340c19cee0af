# Debian package: cpack -G DEB in a Release build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (tools/check-package builds one and checks it
# with lintian). Runtime dependencies are computed from the binaries by
# dpkg-shlibdeps (package dpkg-dev).
set(CPACK_PACKAGE_NAME "tessarin")
set(CPACK_PACKAGE_VENDOR "Brastow")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Builds the pop-up navigation menu of a web site")
# Debian shows the description as it stands: lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Tessarin builds the pop-up navigation menu of a web site, one menu at a
time: a name, a position and an ordered list of captions and links, kept in
a small 'hmu' file. On command it writes the menu markup script, the menu
style sheet and the menu behaviour script that a web page includes.
tessarin-cli regenerates them from build scripts.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TESSARIN_WEB_SITE_ADDRESS}")
set(CPACK_PACKAGE_CONTACT "Brastow <tessarin@tessarin.example>")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian revision: 1 for the first package of each upstream version.
# packaging/debian/changelog must have an entry for the version it makes.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION "web")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Fonts whose metrics fit the window's captions, and the desktop's opener
# for the help page and the browser preview, and Qt's texts in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-extra, xdg-utils, qt6-translations-l10n")

# The copyright file in Debian's machine-readable format, its holder and year
# taken from the notice the programs show ("Copyright (C) 2026 Brastow").
string(REGEX REPLACE "^[Cc]opyright[ ]+(\\([Cc]\\)[ ]+|© *)?" ""
       TESSARIN_COPYRIGHT_HOLDER "${TESSARIN_COPYRIGHT_NOTICE}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in
               ${PROJECT_BINARY_DIR}/packaging/debian/copyright @ONLY)
# cpack runs this script on the staged files before it packs them: it adds
# the copyright file, the changelog and lintian's overrides, compresses the
# manual pages and strips the programs as Debian does.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianPackageFiles.cmake)
set(CPACK_TESSARIN_DEBIAN_COPYRIGHT ${PROJECT_BINARY_DIR}/packaging/debian/copyright)
set(CPACK_TESSARIN_DEBIAN_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
set(CPACK_TESSARIN_DEBIAN_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides)
set(CPACK_TESSARIN_STRIP ${CMAKE_STRIP})

include(CPack)
