# Tests of the forwarder windows.
add_test_program(dispatch_gui_tests dispatch/gui/forwarder_cargo_window_test.cpp)
target_link_libraries(dispatch_gui_tests PRIVATE dispatch_gui)
target_include_directories(dispatch_gui_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
