# Tests of the forwarder windows.
add_test_program(dispatch_gui_tests dispatch/gui/forwarder_cargo_window_test.cpp)
target_link_libraries(dispatch_gui_tests PRIVATE dispatch_gui)
target_include_directories(dispatch_gui_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# The dispatch entry, fixed-vehicle and text-message panels of the forwarder truck window.
add_test_program(dispatch_panel_tests dispatch/gui/dispatch_panels_test.cpp)
target_link_libraries(dispatch_panel_tests PRIVATE dispatch_gui)
target_include_directories(dispatch_panel_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# The forwarder truck window.
add_test_program(dispatch_window_tests dispatch/gui/truck_search_window_test.cpp)
target_link_libraries(dispatch_window_tests PRIVATE dispatch_gui)
target_include_directories(dispatch_window_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# The dispatch confirmation paper, read back with poppler-utils and zbar-tools.
add_test_program(dispatch_paper_tests dispatch/gui/dispatch_paper_test.cpp)
target_link_libraries(dispatch_paper_tests PRIVATE dispatch_gui)
target_include_directories(dispatch_paper_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# The scanned receipts kept with a dispatch: store, dialog and the truck window's command.
add_test_program(dispatch_file_tests dispatch/gui/dispatch_files_test.cpp)
target_link_libraries(dispatch_file_tests PRIVATE dispatch_gui)
target_include_directories(dispatch_file_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
