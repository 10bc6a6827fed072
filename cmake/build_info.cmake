# build_info.h: the version, the build date and where an installed program
# finds its data, for the program and xbtool (target qv_build_info). The
# date honours SOURCE_DATE_EPOCH, so a package build is reproducible.
string(TIMESTAMP QV_BUILD_DATE "%Y-%m-%d" UTC)
# From the installed binaries to the installed data, so that an install
# moved elsewhere (DESTDIR, another prefix) still finds its media.
file(RELATIVE_PATH QV_BIN_TO_DATA
  "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/quorvanta-setup")
configure_file(${PROJECT_SOURCE_DIR}/cmake/build_info.h.in
  ${PROJECT_BINARY_DIR}/generated/build_info.h @ONLY)
add_library(qv_build_info INTERFACE)
target_include_directories(qv_build_info INTERFACE ${PROJECT_BINARY_DIR}/generated)
