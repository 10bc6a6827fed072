# The Debian package (cpack -G DEB in a Release build; scripts/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvanta-setup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvanta")
set(CPACK_PACKAGE_CONTACT "Quorvanta setup team <setup@quorvanta.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "setup and data conversion of the Quorvanta point-of-sale product")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvanta.com/")
# Depends: from the shared libraries the binaries need (dpkg-shlibdeps,
# appended to the list below), and what they load or look up only at run
# time: the fonts the program maps its Windows font names to (qt_fonts.cpp),
# and a proportional face for Qt's default "Sans Serif", which fontconfig
# otherwise resolves to Liberation Mono when these are the only fonts.
# Qt's xcb platform plugin comes with libqt6gui6; a Wayland session uses it
# through XWayland unless Qt's Wayland plugin is there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
# The long description; CPack puts the summary first, indents each line
# and writes an empty line as " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Quorvanta setup installs the Quorvanta point-of-sale product from its
installation media, converts the data of the older ZENTHOR generation
table by table into the current one, sets up companies, packs and
re-indexes their tables, keeps the data dictionaries and prints
protocols and table structures.

Its windows use Qt; every command also runs headless from a script, for
unattended work such as an overnight conversion. The package also holds
xbtool, a command-line tool to inspect, create, index, check and evaluate
the product's xBase tables (DBF, DBT and CDX files).")
# Directories the package creates are 0755 whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
