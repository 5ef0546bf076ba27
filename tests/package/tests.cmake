# The Debian package, made by cpack from this build's installed files into a temporary folder
# (the programs are not built again), then unpacked and started through its launcher on a
# virtual X display that does not reset when the last program ends, with a session bus of its
# own for the accessibility bus on which the login's fields are found. The sanitizer run leaves
# it out (label package): it checks the package, not the programs' memory.
add_executable(package_tests package/package_test.cpp)
target_link_libraries(package_tests PRIVATE testsupport platform project_warnings)
target_include_directories(package_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(package_tests DELVARO ZEVPATCH_NEW notices_browser package_files sign_update)
target_compile_definitions(package_tests PRIVATE
    SIGN_UPDATE_BINARY="$<TARGET_FILE:sign_update>"
    CPACK_COMMAND="${CMAKE_CPACK_COMMAND}"
    CPACK_CONFIG="${PROJECT_BINARY_DIR}/CPackConfig.cmake"
    PACKAGE_VERSION_TEXT="${PROJECT_VERSION}")
add_test(NAME package_tests
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
        dbus-run-session -- $<TARGET_FILE:package_tests>)
set_tests_properties(package_tests PROPERTIES TIMEOUT 900 LABELS package RESOURCE_LOCK x_display)
