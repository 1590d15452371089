# Installing KELU on Linux (cmake --install): the program, its menu entry and its icon in the sizes
# desktops look for; and a Debian package of the same (cpack -G DEB, see scripts/package.sh). The
# type faces are compiled into the program: only their licences are installed.
include(GNUInstallDirs)

if(UNIX AND NOT APPLE)
    # The entry names the program where this installation puts it, known only when installing
    # (cmake --install --prefix, or the package's /usr).
    set(KELU_DESKTOP_FILE ${CMAKE_BINARY_DIR}/packaging/kelu.desktop)
    install(CODE "
        set(KELU_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kelu\")
        configure_file(\"${CMAKE_CURRENT_LIST_DIR}/kelu.desktop.in\" \"${KELU_DESKTOP_FILE}\" @ONLY)
    ")
    install(FILES ${KELU_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    foreach(size 16 24 32 48 64 128 256)
        install(FILES ${PROJECT_SOURCE_DIR}/icons/kelu-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kelu.png)
    endforeach()
    install(FILES ${PROJECT_SOURCE_DIR}/icons/kelu.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${PROJECT_SOURCE_DIR}/fonts/OFL-Outfit.txt ${PROJECT_SOURCE_DIR}/fonts/OFL-DMSans.txt
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelu)
endif()

# The Debian package. Its dependencies are the shared libraries the program links (found by
# dpkg-shlibdeps, from dpkg-dev) and the Qt plug-ins it loads by name, which no linker sees.
set(CPACK_PACKAGE_NAME kelu)
set(CPACK_PACKAGE_VENDOR "KELU")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "KELU - Sistema POS para restaurantes")
set(CPACK_PACKAGE_DESCRIPTION
    "Punto de venta y administración para restaurantes, en español: comandas, mesas, recetas e \
inventario, compras y gastos, cierre del día (Z), balance y reportes, con precios en dólares y \
bolívares. Los datos quedan en este equipo, con copias automáticas.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
# Installed under DESTDIR with the package's own prefix, so the menu entry names /usr/bin/kelu.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(KELU_PACKAGE_MAINTAINER "KELU <kelu@localhost>" CACHE STRING "Maintainer named in the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KELU_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The SQLite driver of Qt SQL is a plug-in; the store cannot open without it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
# Colour emoji in dish names, Qt's own dialogs in Spanish, and Wayland sessions without XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, fonts-droid-fallback, qt6-translations-l10n, qt6-wayland")
include(CPack)
