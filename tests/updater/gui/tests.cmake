# Tests of the updater windows and of the whole update cycle with the real programs.
add_test_program(updater_gui_tests updater/gui/update_windows_test.cpp)
target_link_libraries(updater_gui_tests PRIVATE updater_gui)

# The client's start-up tests sign updater downloads with the release's signing tool.
add_dependencies(core_tests sign_update)
target_compile_definitions(core_tests PRIVATE SIGN_UPDATE_BINARY="$<TARGET_FILE:sign_update>")
target_include_directories(core_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# The whole update cycle with the real client and updater, watched on a virtual X display that
# does not reset when the last program ends (one started during the reset could not connect),
# their controls found on the accessibility bus of a session bus of the test's own.
add_executable(update_cycle_tests updater/gui/update_cycle_test.cpp)
target_link_libraries(update_cycle_tests PRIVATE testsupport channel project_warnings)
target_include_directories(update_cycle_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(update_cycle_tests DELVARO ZEVPATCH_NEW demo_service sign_update)
target_compile_definitions(update_cycle_tests PRIVATE
    SIGN_UPDATE_BINARY="$<TARGET_FILE:sign_update>")
add_test(NAME update_cycle_tests
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
        dbus-run-session -- $<TARGET_FILE:update_cycle_tests>)
set_tests_properties(update_cycle_tests PROPERTIES RESOURCE_LOCK x_display)
