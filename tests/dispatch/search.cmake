# Tests of the truck search, dispatch, fixed vehicles and dispatch history stores.
add_test_program(dispatch_search_tests
    dispatch/dispatch_history_test.cpp
    dispatch/dispatch_store_test.cpp
    dispatch/fixed_vehicles_test.cpp
    dispatch/order_withdrawal_test.cpp
    dispatch/truck_search_test.cpp
)
target_link_libraries(dispatch_search_tests PRIVATE dispatch)
