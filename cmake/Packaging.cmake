# `make package`: a Debian package of the installed layout (CPack's DEB
# generator), named ovelin_VERSION_ARCH.deb, with the shared-library
# dependencies that dpkg-shlibdeps finds.

# Debian's documentation files: the copyright and the changelog, compressed
# as policy asks (gzip -9n: no name, no time stamp).
set(OVELIN_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(
    OUTPUT ${OVELIN_PACKAGING_DIR}/changelog.gz ${OVELIN_PACKAGING_DIR}/ovelin.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${OVELIN_PACKAGING_DIR}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${OVELIN_PACKAGING_DIR}/changelog.gz
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/ovelin.1 > ${OVELIN_PACKAGING_DIR}/ovelin.1.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_SOURCE_DIR}/packaging/ovelin.1
    COMMENT "Compressing the changelog and the editor's manual page")
add_custom_target(ovelin-packaging-files ALL
    DEPENDS ${OVELIN_PACKAGING_DIR}/changelog.gz ${OVELIN_PACKAGING_DIR}/ovelin.1.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${OVELIN_PACKAGING_DIR}/changelog.gz
        DESTINATION share/doc/ovelin)
install(FILES ${OVELIN_PACKAGING_DIR}/ovelin.1.gz DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ovelin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Ovelin developers")
set(CPACK_PACKAGE_CONTACT "The Ovelin developers <developers@ovelin.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "watermarks for batches of photos")
set(CPACK_PACKAGE_DESCRIPTION
    "Ovelin lays texts, pictures and info stamps over a zoomable preview of
your photos and writes every photo of the batch with them, resized and
renamed as you choose. One layout fits photos of any size and orientation;
layouts are kept as profiles. ovelin-batch runs the same batch without a
window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Install into a staging DESTDIR under the real prefix, so that files written
# at install time (the D-Bus service) name /usr, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ovelin.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: Qt's TIFF, WebP and
# other image plugins. Ghostscript rasterises EPS and AI files as a child
# process; the URW fonts give the metric-compatible faces of the built-in
# profiles.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ghostscript, fonts-urw-base35")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
