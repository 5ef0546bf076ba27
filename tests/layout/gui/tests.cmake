# Tests of the grid builder.
add_test_program(layout_gui_tests layout/gui/layout_grid_test.cpp)
target_link_libraries(layout_gui_tests PRIVATE layout_gui)
