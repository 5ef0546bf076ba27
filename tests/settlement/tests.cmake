# Settlement: the month's sums, the invoice marks, the closed months.
add_test_program(settlement_tests
    settlement/invoice_import_test.cpp
    settlement/invoice_store_test.cpp
    settlement/settlement_store_test.cpp
)
target_link_libraries(settlement_tests PRIVATE settlement)
target_include_directories(settlement_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/settlement
    ${CMAKE_CURRENT_SOURCE_DIR})

# A second workstation in a process of its own, for a closing racing a change.
add_executable(settlement_peer settlement/settlement_peer.cpp)
target_link_libraries(settlement_peer PRIVATE settlement project_warnings)
add_dependencies(settlement_tests settlement_peer)
target_compile_definitions(settlement_tests PRIVATE
    SETTLEMENT_PEER="$<TARGET_FILE:settlement_peer>")
add_postgres_run(settlement_tests)

# The settlement windows, opened from the main window.
add_test_program(settlement_window_tests settlement/settlement_windows_test.cpp)
target_link_libraries(settlement_window_tests PRIVATE settlement_gui cargo_gui)
target_include_directories(settlement_window_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/settlement)
add_postgres_run(settlement_window_tests)
