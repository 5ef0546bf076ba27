# Tests of the forwarder side: stores, posting, windows.
add_test_program(dispatch_tests
    dispatch/db_transaction_test.cpp
    dispatch/server_outage_test.cpp
    dispatch/demo_data_test.cpp
    dispatch/forwarder_search_test.cpp
    dispatch/statements_test.cpp
    dispatch/truck_posting_test.cpp
)
target_link_libraries(dispatch_tests PRIVATE dispatch)

# A second process that posts one order, for the race of two workstations.
add_executable(posting_peer dispatch/posting_peer.cpp)
target_link_libraries(posting_peer PRIVATE dispatch project_warnings)
add_dependencies(dispatch_tests posting_peer)
target_compile_definitions(dispatch_tests PRIVATE POSTING_PEER="$<TARGET_FILE:posting_peer>")
