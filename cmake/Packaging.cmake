# Installing as a desktop program, and the Debian package (cpack -G DEB from the build folder).
#
# /opt/delvaro holds the program folder as installed: both programs, the browser module, the
# service profile template, a freshly made embedded demo service (DATA/), the demo web host and
# PACKAGE_VERSION. The launcher /usr/bin/delvaro copies it into each user's own program folder,
# where the updater may replace files, and starts the client there. The package's version is
# the project version, the one in the programs' version blocks.
set(PACKAGE_ID kr.co.kestran.delvaro)
set(PACKAGE_MAINTAINER "DELVARO developers <delvaro@example.com>")
set(INSTALLED_FOLDER opt/delvaro)
set(PACKAGING_SOURCE ${PROJECT_SOURCE_DIR}/packaging)
set(PACKAGING_BINARY ${PROJECT_BINARY_DIR}/packaging)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

# Generated files: the version stamp, the AppStream data, the man page and the changelog (gzip
# -n: no name or time inside, so the same sources give the same file).
string(TIMESTAMP RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${PACKAGING_BINARY}/PACKAGE_VERSION "${PROJECT_VERSION}\n")
configure_file(${PACKAGING_SOURCE}/${PACKAGE_ID}.metainfo.xml
               ${PACKAGING_BINARY}/${PACKAGE_ID}.metainfo.xml @ONLY)
configure_file(${PACKAGING_SOURCE}/delvaro.1 ${PACKAGING_BINARY}/delvaro.1 @ONLY)
configure_file(${PACKAGING_SOURCE}/changelog.in ${PACKAGING_BINARY}/changelog @ONLY)

set(PACKAGE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(PACKAGE_FILES ${PACKAGING_BINARY}/delvaro.1.gz ${PACKAGING_BINARY}/changelog.gz)
foreach(size IN LISTS PACKAGE_ICON_SIZES)
    set(icon ${PACKAGING_BINARY}/icons/${size}/${PACKAGE_ID}.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${icon}
                ${PACKAGING_SOURCE}/${PACKAGE_ID}.svg
        DEPENDS ${PACKAGING_SOURCE}/${PACKAGE_ID}.svg
        VERBATIM)
    list(APPEND PACKAGE_FILES ${icon})
    install(FILES ${icon} DESTINATION usr/share/icons/hicolor/${size}x${size}/apps)
endforeach()
foreach(name delvaro.1 changelog)
    add_custom_command(OUTPUT ${PACKAGING_BINARY}/${name}.gz
        COMMAND ${GZIP} -9nkf ${PACKAGING_BINARY}/${name}
        DEPENDS ${PACKAGING_BINARY}/${name}
        VERBATIM)
endforeach()
add_custom_target(package_files ALL DEPENDS ${PACKAGE_FILES})

install(TARGETS DELVARO ZEVPATCH_NEW RUNTIME DESTINATION ${INSTALLED_FOLDER})
install(TARGETS notices_browser statistics_charts LIBRARY DESTINATION ${INSTALLED_FOLDER})
install(PROGRAMS scripts/demo-web-host DESTINATION ${INSTALLED_FOLDER})
install(FILES db/SERVICE.INI ${PACKAGING_BINARY}/PACKAGE_VERSION
        DESTINATION ${INSTALLED_FOLDER})
# The demo service is made anew in the installed folder, never taken from build/bin/DATA,
# which holds whatever the developer's own runs changed. The launcher copies it for each user
# (readable by the user alone there): here it is only a template, readable by all.
install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${INSTALLED_FOLDER}\")
    file(REMOVE_RECURSE \"\${folder}/DATA\")
    execute_process(COMMAND /usr/bin/python3 \"${PROJECT_SOURCE_DIR}/scripts/demo-service\"
                            \"\${folder}\" OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE data \"\${folder}/DATA/*\")
    file(CHMOD \${data} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
")

install(PROGRAMS ${PACKAGING_SOURCE}/delvaro DESTINATION usr/bin)
install(FILES ${PACKAGING_SOURCE}/${PACKAGE_ID}.desktop DESTINATION usr/share/applications)
install(FILES ${PACKAGING_SOURCE}/${PACKAGE_ID}.svg
        DESTINATION usr/share/icons/hicolor/scalable/apps)
install(FILES ${PACKAGING_BINARY}/${PACKAGE_ID}.metainfo.xml DESTINATION usr/share/metainfo)
install(FILES ${PACKAGING_BINARY}/delvaro.1.gz DESTINATION usr/share/man/man1)
install(FILES ${PACKAGING_SOURCE}/copyright ${PACKAGING_BINARY}/changelog.gz
        DESTINATION usr/share/doc/delvaro)
install(FILES ${PACKAGING_SOURCE}/lintian-overrides DESTINATION usr/share/lintian/overrides
        RENAME delvaro)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME delvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "freight dispatch client for shippers, with its updater")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "DELVARO registers cargo orders with a freight dispatch service and
follows their dispatch; ZEVPATCH_NEW keeps it up to date. Each user runs both
from a program folder of their own, made by the launcher delvaro on the first
start.
.
The package includes an embedded demo service and its demo web host.")
# What the programs load while running, beside the libraries they link: the Korean texts of
# Qt's dialogs, the Korean font, the SQL Server backend (Qt's ODBC driver and FreeTDS), the
# PostgreSQL client library (loaded with the first PostgreSQL connection), libzip (loaded with the
# first workbook read), the shell's open
# action and the demo web host's interpreter. (The browser engine's process comes
# with the engine's library, through its shlibs.)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-translations-l10n, fonts-nanum, libqt6sql6-odbc, tdsodbc, libpq5, libxlsxwriter4, libzip4, libsodium23, xdg-utils, python3")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
