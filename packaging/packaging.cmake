# Installation: the program and its data, a launcher in the binary directory that starts it, a
# desktop entry and an icon.
install(TARGETS fishery RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/fishery)
install(TARGETS fishery-results RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/fishery)
set(FISHERY_BIN_FULL ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
file(RELATIVE_PATH FISHERY_BIN_TO_EXE ${FISHERY_BIN_FULL}
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/fishery/fishery)
configure_file(packaging/fishery.in ${CMAKE_BINARY_DIR}/packaging/fishery @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/fishery DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/fishery.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The entry names the launcher by its full path, taken when installing (--prefix may differ).
install(CODE "
  set(FISHERY_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/fishery\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/fishery.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/packaging/fishery.desktop\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
       TYPE FILE FILES \"${CMAKE_BINARY_DIR}/packaging/fishery.desktop\")
")

# The documentation every Debian package carries: the changelog (a native package's, so named
# changelog.gz), the copyright file and the manual pages, compressed as Debian's policy asks
# (gzip -9n: no name or time stamp, so the same text gives the same file). Made when
# configuring, so that whatever builds the programs leaves them ready to install.
set(FISHERY_MAINTAINER "fishery developers <fishery@example.org>" CACHE STRING
    "The package's maintainer, as NAME <ADDRESS>")
set(FISHERY_DOC_DIR ${CMAKE_BINARY_DIR}/packaging/doc)
configure_file(packaging/changelog.in ${FISHERY_DOC_DIR}/changelog @ONLY)
set(FISHERY_MAN_PAGES fishery.1 fishery-results.1)
if(TARGET fishery-server)
  list(APPEND FISHERY_MAN_PAGES fishery-server.1)
endif()
set(FISHERY_MAN_SOURCES "")
set(FISHERY_MAN_FILES "")
foreach(page ${FISHERY_MAN_PAGES})
  list(APPEND FISHERY_MAN_SOURCES ${CMAKE_SOURCE_DIR}/packaging/${page})
  list(APPEND FISHERY_MAN_FILES ${FISHERY_DOC_DIR}/${page}.gz)
endforeach()
# The game's own page also in Russian, which man shows under a Russian locale.
set(FISHERY_MAN_RU ${CMAKE_SOURCE_DIR}/packaging/fishery.ru.1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${FISHERY_MAN_SOURCES}
                                                               ${FISHERY_MAN_RU})
foreach(doc ${FISHERY_DOC_DIR}/changelog ${FISHERY_MAN_SOURCES} ${FISHERY_MAN_RU})
  get_filename_component(name ${doc} NAME)
  execute_process(COMMAND gzip -9n -c ${doc} OUTPUT_FILE ${FISHERY_DOC_DIR}/${name}.gz
                  RESULT_VARIABLE gzipped)
  if(NOT gzipped EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${doc}")
  endif()
endforeach()
install(FILES ${FISHERY_DOC_DIR}/changelog.gz packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/fishery)
install(FILES ${FISHERY_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${FISHERY_DOC_DIR}/fishery.ru.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1
        RENAME fishery.1.gz)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME fishery)

# The web page and its SCORM package from a browser build (scripts/release.sh names it): the
# class server serves this page when it is given none.
set(FISHERY_WEB_DIR "" CACHE PATH
    "A browser build's directory: its fishery.html and fishery-scorm.zip are installed too")
if(FISHERY_WEB_DIR)
  install(FILES ${FISHERY_WEB_DIR}/fishery.html ${FISHERY_WEB_DIR}/fishery-scorm.zip
          DESTINATION ${CMAKE_INSTALL_DATADIR}/fishery/web)
endif()

# The class server as a system service for a school's server, left disabled: its unit, its
# settings (a conffile) and an example site for an HTTPS proxy in front of it. The package's
# maintainer scripts neither enable nor start it.
if(TARGET fishery-server)
  configure_file(packaging/fishery-server.service.in
                 ${CMAKE_BINARY_DIR}/packaging/fishery-server.service @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/fishery-server.service
          DESTINATION lib/systemd/system)
  # /etc for a /usr prefix (as Debian has it), else under the prefix, where --prefix moves it.
  set(FISHERY_SYSCONF_DESTINATION ${CMAKE_INSTALL_SYSCONFDIR})
  if(NOT CMAKE_INSTALL_FULL_SYSCONFDIR STREQUAL "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_SYSCONFDIR}")
    set(FISHERY_SYSCONF_DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR})
  endif()
  install(FILES packaging/server.conf DESTINATION ${FISHERY_SYSCONF_DESTINATION}/fishery)
  install(FILES packaging/nginx-fishery.conf
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/fishery/examples)
  configure_file(packaging/deb/conffiles.in ${CMAKE_BINARY_DIR}/packaging/deb/conffiles @ONLY)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/deb/conffiles
      ${CMAKE_SOURCE_DIR}/packaging/deb/postinst ${CMAKE_SOURCE_DIR}/packaging/deb/prerm
      ${CMAKE_SOURCE_DIR}/packaging/deb/postrm)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

# Debian package of the installed files: `cpack -G DEB` in the build tree. It always installs
# into /usr (configure with -DCMAKE_INSTALL_PREFIX=/usr so the program's own idea of its place
# agrees); staging through DESTDIR lets the desktop entry name the launcher by its final path.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fishery)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "educational fishing-company management game in Russian")
set(CPACK_PACKAGE_CONTACT "${FISHERY_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Рыбный промысел is an educational management game in Russian: you run a fishing
company for 15 years, send ships into two fishing zones, buy and sell ships and
close each year through a fish-population model, and are graded on both your
capital and what is left of the fish. It draws a 640x350 16-colour EGA screen
in a desktop window, played with the keyboard and the mouse.")
if(FISHERY_WEB_DIR)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
The same game as a single web page, and as a SCORM 1.2 package for a learning
platform, is included.")
endif()
if(TARGET fishery-server)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
fishery-server lets a whole class fish one shared sea from their browsers; it
can run as a system service on a school's server.")
endif()
# A teaching game with a tool for the class's results: education, so its programs stay in
# /usr/bin (the games section would ask for /usr/games).
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/strip_notes.cmake)
include(CPack)
