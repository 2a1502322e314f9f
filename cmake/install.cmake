# Installation the system way, as one of XScreenSaver's programs:
#   PREFIX/libexec/xscreensaver/quillorne              the program (where the daemon finds hacks)
#   PREFIX/share/quillorne/                             presets, object sets, overlays, font,
#                                                       about picture, manual (the medium's data)
#   PREFIX/share/xscreensaver/config/quillorne.xml      the settings description
#   PREFIX/share/applications/screensavers/quillorne.desktop   MATE's saver list
#   PREFIX/share/man/man6/quillorne.6
# The settings description and the desktop entry name installed paths, so they are written at
# install time for the prefix in force then (cmake --install --prefix DIR works).
# cpack -G DEB (or the target `deb`) builds the Debian package from the same rules.

include(GNUInstallDirs)

set(QUILLORNE_HACK_DIR ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
set(QUILLORNE_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/quillorne)

# The program looks for its installed data beside itself first (PREFIX/libexec/xscreensaver ->
# PREFIX/share/quillorne); this is the fallback for a program copied elsewhere.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/shell/hack_mode.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             QUILLORNE_INSTALLED_DATA="${CMAKE_INSTALL_FULL_DATADIR}/quillorne")

install(TARGETS quillorne RUNTIME DESTINATION ${QUILLORNE_HACK_DIR} COMPONENT saver)
install(DIRECTORY ${CMAKE_BINARY_DIR}/medium/Quillorne/ DESTINATION ${QUILLORNE_SHARE_DIR} COMPONENT saver)
install(FILES ${CMAKE_SOURCE_DIR}/data/quillorne.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT saver)

install(CODE "set(QUILLORNE_SOURCE \"${CMAKE_SOURCE_DIR}\")
set(QUILLORNE_MEDIUM \"${CMAKE_BINARY_DIR}/medium/Quillorne\")
set(QUILLORNE_HACK_DIR \"${QUILLORNE_HACK_DIR}\")
set(QUILLORNE_SHARE_DIR \"${QUILLORNE_SHARE_DIR}\")
set(QUILLORNE_DATADIR \"${CMAKE_INSTALL_DATADIR}\")" COMPONENT saver)
install(CODE [==[
  # Paths as the installed system sees them (without DESTDIR), files written under DESTDIR.
  set(hack "${CMAKE_INSTALL_PREFIX}/${QUILLORNE_HACK_DIR}/quillorne")
  set(share "${CMAKE_INSTALL_PREFIX}/${QUILLORNE_SHARE_DIR}")
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QUILLORNE_DATADIR}")

  # One choice per preset of the medium; the command line of a choice is split by a shell,
  # so the path is quoted (preset names hold blanks).
  file(GLOB presets RELATIVE "${QUILLORNE_MEDIUM}" "${QUILLORNE_MEDIUM}/*.DAT")
  list(SORT presets)
  set(options "")
  foreach(preset ${presets})
    string(REGEX REPLACE "\\.DAT$" "" name "${preset}")
    string(TOLOWER "${name}" id)
    string(REGEX REPLACE "[^a-z0-9]+" "-" id "${id}")
    string(APPEND options "    <option id=\"preset-${id}\" _label=\"${name}\" arg-set=\"--preset '${share}/${preset}'\"/>\n")
  endforeach()
  file(READ "${QUILLORNE_SOURCE}/data/xscreensaver/quillorne.xml.in" xml)
  string(REPLACE "@PRESET_OPTIONS@" "${options}" xml "${xml}")
  file(WRITE "${root}/xscreensaver/config/quillorne.xml" "${xml}")
  message(STATUS "Installing: ${root}/xscreensaver/config/quillorne.xml")

  file(READ "${QUILLORNE_SOURCE}/data/quillorne.desktop.in" desktop)
  string(REPLACE "@HACK@" "${hack}" desktop "${desktop}")
  file(WRITE "${root}/applications/screensavers/quillorne.desktop" "${desktop}")
  message(STATUS "Installing: ${root}/applications/screensavers/quillorne.desktop")
]==] COMPONENT saver)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillorne)
set(CPACK_PACKAGE_VERSION_MAJOR 1)
set(CPACK_PACKAGE_VERSION_MINOR 0)
set(CPACK_PACKAGE_VERSION_PATCH 0)
set(CPACK_PACKAGE_VENDOR "Quillorne")
set(CPACK_PACKAGE_CONTACT "Quillorne developers <quillorne@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour plasma screen saver for XScreenSaver")
set(CPACK_PACKAGE_DESCRIPTION "Quillorne draws a colour plasma with symmetry, a kaleidoscope,\n colour slides with animated sprites, overlay masks, fading titles, transitions\n and a random journey through its presets. It installs as an XScreenSaver\n program and in MATE's saver list.")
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
  DEPENDS quillorne medium
  COMMENT "Building the Debian package quillorne_*.deb"
  VERBATIM)
