# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it:
#
#   bin/orvanel
#   share/applications/org.orvanel.Orvanel.desktop
#   share/metainfo/org.orvanel.Orvanel.metainfo.xml
#   share/icons/hicolor/{16x16,...,512x512}/apps/org.orvanel.Orvanel.png, scalable/apps/....svg
#   share/man/man1/orvanel.1.gz, share/doc/orvanel/{copyright,changelog.gz}
#   lib/firewalld/services/orvanel.xml, and with the prefix /usr (the package's)
#   /etc/ufw/applications.d/orvanel: the remote's port for either firewall, opened only when
#   the user asks it to (`firewall-cmd --add-service=orvanel`, `ufw allow Orvanel`)
#
# The icons are rendered from art/ while the build runs; nothing rendered is committed for them.

include(GNUInstallDirs)

find_program(RSVG_CONVERT rsvg-convert)
find_program(GZIP gzip)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: the icon theme's pictures are rendered from art/ "
                      "while the build runs (Debian package librsvg2-bin; scripts/setup.sh "
                      "installs it).")
endif()
if(NOT GZIP)
  message(FATAL_ERROR "gzip not found: the manual page and changelog are installed compressed.")
endif()

set(ORVANEL_ICON_SIZES 16 24 32 48 64 128 256 512)
set(icon_root "${CMAKE_BINARY_DIR}/icons/hicolor")
set(app_icon_name "org.orvanel.Orvanel")
set(icon_outputs "")
foreach(size IN LISTS ORVANEL_ICON_SIZES)
  set(output "${icon_root}/${size}x${size}/apps/${app_icon_name}.png")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${icon_root}/${size}x${size}/apps"
    COMMAND "${RSVG_CONVERT}" --width ${size} --height ${size} --format png
            --output "${output}" "${CMAKE_SOURCE_DIR}/art/icon.svg"
    DEPENDS "${CMAKE_SOURCE_DIR}/art/icon.svg" "${CMAKE_SOURCE_DIR}/art/logo.svg"
    COMMENT "Rendering the ${size} px icon"
    VERBATIM)
  list(APPEND icon_outputs "${output}")
endforeach()
set(scalable_icon "${icon_root}/scalable/apps/${app_icon_name}.svg")
add_custom_command(
  OUTPUT "${scalable_icon}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${icon_root}/scalable/apps"
  COMMAND "${CMAKE_COMMAND}" "-DICON=${CMAKE_SOURCE_DIR}/art/icon.svg"
          "-DLOGO=${CMAKE_SOURCE_DIR}/art/logo.svg" "-DOUTPUT=${scalable_icon}"
          -P "${CMAKE_SOURCE_DIR}/packaging/scalable_icon.cmake"
  DEPENDS "${CMAKE_SOURCE_DIR}/art/icon.svg" "${CMAKE_SOURCE_DIR}/art/logo.svg"
          "${CMAKE_SOURCE_DIR}/packaging/scalable_icon.cmake"
  COMMENT "Writing the scalable icon"
  VERBATIM)
list(APPEND icon_outputs "${scalable_icon}")

# Compresses packaging/<name> into the build tree as <name>.gz, as Debian installs manual pages
# and changelogs. gzip -n keeps the name and time stamp out, so unchanged text compresses to the
# same bytes.
set(compressed_docs "")
function(orvanel_compress name)
  set(output "${CMAKE_BINARY_DIR}/packaging/${name}.gz")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/packaging"
    COMMAND sh -c "\"$0\" -9 -n -c \"$1\" > \"$2\"" "${GZIP}"
            "${CMAKE_SOURCE_DIR}/packaging/${name}" "${output}"
    DEPENDS "${CMAKE_SOURCE_DIR}/packaging/${name}"
    COMMENT "Compressing packaging/${name}"
    VERBATIM)
  set(compressed_docs ${compressed_docs} "${output}" PARENT_SCOPE)
endfunction()
orvanel_compress(orvanel.1)
orvanel_compress(changelog)

add_custom_target(orvanel_install_files ALL DEPENDS ${icon_outputs} ${compressed_docs})

install(TARGETS orvanel RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# A stripping install (CPack's) also drops what plain strip keeps: the compilers' version notes.
install(CODE "set(orvanel_objcopy \"${CMAKE_OBJCOPY}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(
      COMMAND "${orvanel_objcopy}" --remove-section=.comment --remove-section=.note
              "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/orvanel"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
]])
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${app_icon_name}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${app_icon_name}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${icon_root}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${CMAKE_BINARY_DIR}/packaging/orvanel.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/orvanel")
# firewalld reads services from its own folder under the prefix's lib/ (not the multiarch one).
install(FILES "${CMAKE_SOURCE_DIR}/packaging/firewall/orvanel.xml"
        DESTINATION "lib/firewalld/services")
# ufw reads application profiles from /etc only, so only a system install (the package's prefix
# /usr) puts one there; an install under a home folder leaves /etc alone.
install(CODE "set(orvanel_ufw_profile \"${CMAKE_SOURCE_DIR}/packaging/firewall/orvanel.ufw\")")
install(CODE [[
  # file(INSTALL) puts DESTDIR (the package's staging folder) in front by itself.
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    file(INSTALL "${orvanel_ufw_profile}" DESTINATION "/etc/ufw/applications.d"
         RENAME orvanel PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
]])

# --- Debian package ------------------------------------------------------------------------------

set(ORVANEL_MAINTAINER "Orvanel <orvanel@orvanel.org>" CACHE STRING
    "The Debian package's Maintainer field")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanel)
set(CPACK_PACKAGE_VENDOR Orvanel)
set(CPACK_PACKAGE_CONTACT "${ORVANEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop hymnal for reading and projecting hymns")
# One string per line of the Description field, each under 80 characters.
set(description_lines
    "Orvanel is a desktop hymnal: one window for browsing, searching, reading"
    "and projecting a collection of hymns."
    "It searches by title, number, reference or words, keeps favourites and a"
    "reading history, and projects a hymn over the whole window, one verse or"
    "chorus at a time, for a congregation to sing from."
    "The hymns and the interface are built into the program, so it works"
    "without a network.")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION ${description_lines})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # orvanel_0.1.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The ufw profile is a configuration file the administrator may edit (another port).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_SOURCE_DIR}/packaging/firewall/conffiles")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
include(CPack)
