# Tests of the forwarder side: stores, posting, windows.
add_test_program(dispatch_tests
    dispatch/db_transaction_test.cpp
    dispatch/server_outage_test.cpp
    dispatch/demo_data_test.cpp
    dispatch/dispatch_race_test.cpp
    dispatch/forwarder_search_test.cpp
    dispatch/statements_test.cpp
    dispatch/truck_posting_test.cpp
    dispatch/unknown_outcome_test.cpp
)
target_link_libraries(dispatch_tests PRIVATE dispatch)

# A second workstation in a process of its own, for the races of two workstations.
add_executable(workstation_peer dispatch/workstation_peer.cpp)
target_link_libraries(workstation_peer PRIVATE dispatch project_warnings)
add_dependencies(dispatch_tests workstation_peer)
target_compile_definitions(dispatch_tests PRIVATE
    WORKSTATION_PEER="$<TARGET_FILE:workstation_peer>")
