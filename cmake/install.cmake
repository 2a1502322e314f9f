# Installation the system way, as one of XScreenSaver's programs:
#   PREFIX/libexec/xscreensaver/quillorne              the program (where the daemon finds hacks)
#   PREFIX/bin/quillorne                                a link to it: the configure window
#   PREFIX/share/quillorne/                             presets, object sets, overlays, font,
#                                                       about picture, manual (the medium's data)
#   PREFIX/share/xscreensaver/config/quillorne.xml      the settings description
#   PREFIX/share/applications/screensavers/quillorne.desktop   MATE's saver list
#   PREFIX/share/applications/quillorne.desktop        the application-menu entry
#   PREFIX/share/man/man6/quillorne.6.gz
#   PREFIX/share/doc/quillorne/copyright, changelog.Debian.gz
#   PREFIX/share/icons/hicolor/scalable/apps/quillorne.svg     the menu entry's icon
#   PREFIX/share/lintian/overrides/quillorne           what lintian is told, and why
# The settings description and the desktop entry name installed paths, so they are written at
# install time for the prefix in force then (cmake --install --prefix DIR works).
# cpack -G DEB (or the target `deb`) builds the Debian package from the same rules.

include(GNUInstallDirs)

set(QUILLORNE_HACK_DIR ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
set(QUILLORNE_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/quillorne)

# The program looks for its installed data beside itself first (PREFIX/libexec/xscreensaver ->
# PREFIX/share/quillorne); this is the fallback for a program copied elsewhere.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/hack/hack_mode.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             QUILLORNE_INSTALLED_DATA="${CMAKE_INSTALL_FULL_DATADIR}/quillorne")

# The package's version and maintainer. The maintainer goes into the package and its changelog;
# packagers set their own at configure time (-DQUILLORNE_MAINTAINER="Name <address>").
set(QUILLORNE_VERSION 1.0.0)
set(QUILLORNE_DEBIAN_RELEASE 1)
set(QUILLORNE_MAINTAINER "The Quillorne developers <developers@quillorne.invalid>" CACHE STRING
    "Maintainer of the Debian package, as Name <address>")

# The man page and the changelog are installed compressed, the way Debian's tools leave them
# (gzip -n: no name or time stamp, so a rebuild gives the same bytes).
set(QUILLORNE_DOC_BUILD ${CMAKE_BINARY_DIR}/package-docs)
set(VERSION "${QUILLORNE_VERSION}-${QUILLORNE_DEBIAN_RELEASE}")
set(MAINTAINER "${QUILLORNE_MAINTAINER}")
configure_file(${CMAKE_SOURCE_DIR}/data/debian/changelog.in ${QUILLORNE_DOC_BUILD}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${QUILLORNE_DOC_BUILD}/quillorne.6.gz ${QUILLORNE_DOC_BUILD}/changelog.Debian.gz
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/data/quillorne.6 > ${QUILLORNE_DOC_BUILD}/quillorne.6.gz
  COMMAND gzip -9 -n -c ${QUILLORNE_DOC_BUILD}/changelog.Debian > ${QUILLORNE_DOC_BUILD}/changelog.Debian.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/data/quillorne.6 ${QUILLORNE_DOC_BUILD}/changelog.Debian
  COMMENT "Compressing the man page and the changelog")
add_custom_target(package-docs ALL DEPENDS ${QUILLORNE_DOC_BUILD}/quillorne.6.gz
                  ${QUILLORNE_DOC_BUILD}/changelog.Debian.gz)

install(TARGETS quillorne RUNTIME DESTINATION ${QUILLORNE_HACK_DIR} COMPONENT saver)
# A stripped installation (the package) also loses the compilers' version notes, as Debian's own
# strip step does.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUILLORNE_HACK_DIR}/quillorne\" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR \"objcopy could not take the .comment section out of the program\")
  endif()
endif()" COMPONENT saver)
install(DIRECTORY ${CMAKE_BINARY_DIR}/medium/Quillorne/ DESTINATION ${QUILLORNE_SHARE_DIR} COMPONENT saver)
install(FILES ${QUILLORNE_DOC_BUILD}/quillorne.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT saver)
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright ${QUILLORNE_DOC_BUILD}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillorne COMPONENT saver)
install(FILES ${CMAKE_SOURCE_DIR}/data/quillorne.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT saver)
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME quillorne COMPONENT saver)

install(CODE "set(QUILLORNE_SOURCE \"${CMAKE_SOURCE_DIR}\")
set(QUILLORNE_MEDIUM \"${CMAKE_BINARY_DIR}/medium/Quillorne\")
set(QUILLORNE_HACK_DIR \"${QUILLORNE_HACK_DIR}\")
set(QUILLORNE_SHARE_DIR \"${QUILLORNE_SHARE_DIR}\")
set(QUILLORNE_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
set(QUILLORNE_BINDIR \"${CMAKE_INSTALL_BINDIR}\")" COMPONENT saver)
install(CODE [==[
  # Paths as the installed system sees them (without DESTDIR), files written under DESTDIR.
  set(hack "${CMAKE_INSTALL_PREFIX}/${QUILLORNE_HACK_DIR}/quillorne")
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QUILLORNE_DATADIR}")

  # On the PATH as quillorne: a relative link, so the tree can be moved or packaged.
  set(bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QUILLORNE_BINDIR}")
  file(RELATIVE_PATH link_target "${CMAKE_INSTALL_PREFIX}/${QUILLORNE_BINDIR}" "${hack}")
  file(MAKE_DIRECTORY "${bin}")
  file(CREATE_LINK "${link_target}" "${bin}/quillorne" SYMBOLIC)
  message(STATUS "Installing: ${bin}/quillorne -> ${link_target}")

  set(SETTINGS_MEDIUM "${QUILLORNE_MEDIUM}")
  set(SETTINGS_TEMPLATE "${QUILLORNE_SOURCE}/data/xscreensaver/quillorne.xml.in")
  set(SETTINGS_OUTPUT "${root}/xscreensaver/config/quillorne.xml")
  include("${QUILLORNE_SOURCE}/cmake/settings_description.cmake")
  message(STATUS "Installing: ${root}/xscreensaver/config/quillorne.xml")

  file(READ "${QUILLORNE_SOURCE}/data/quillorne.desktop.in" desktop)
  string(REPLACE "@HACK@" "${hack}" desktop "${desktop}")
  file(WRITE "${root}/applications/screensavers/quillorne.desktop" "${desktop}")
  message(STATUS "Installing: ${root}/applications/screensavers/quillorne.desktop")

  # The application-menu entry opens the configure window.
  file(READ "${QUILLORNE_SOURCE}/data/quillorne-settings.desktop.in" desktop)
  string(REPLACE "@BIN@" "${CMAKE_INSTALL_PREFIX}/${QUILLORNE_BINDIR}/quillorne" desktop "${desktop}")
  file(WRITE "${root}/applications/quillorne.desktop" "${desktop}")
  message(STATUS "Installing: ${root}/applications/quillorne.desktop")
]==] COMPONENT saver)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillorne)
set(CPACK_PACKAGE_VERSION ${QUILLORNE_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUILLORNE_DEBIAN_RELEASE})
set(CPACK_PACKAGE_VENDOR "The Quillorne developers")
set(CPACK_PACKAGE_CONTACT "${QUILLORNE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLORNE_MAINTAINER}")
# Files of the control archive with the modes Debian's own tools give them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour plasma screen saver for XScreenSaver")
set(CPACK_PACKAGE_DESCRIPTION "Quillorne draws a colour plasma with symmetry, a kaleidoscope,
colour slides with animated sprites, overlay masks, fading titles, transitions
and a random journey through its presets. It installs as an XScreenSaver
program (quillorne --add-to-xscreensaver puts it in the user's list) and in
MATE's saver list; its configure window, where presets are made, is in the
application menu and on the PATH as quillorne.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links, as dpkg-shlibdeps finds them; the system font is read at run
# time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xscreensaver")
include(CPack)

add_custom_target(deb
  COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS quillorne medium package-docs
  COMMENT "Building the Debian package quillorne_*.deb"
  VERBATIM)
