# scripts/postgres-cluster in a folder and on ports of its own. The sanitizer run leaves it out
# (label pooler): it tests the servers and the script, not the programs' memory.
add_executable(cluster_tests cluster/postgres_cluster_test.cpp)
target_link_libraries(cluster_tests PRIVATE testsupport core project_warnings)
add_dependencies(cluster_tests DELVARO ZEVPATCH_NEW notices_browser demo_service)
add_test(NAME cluster_tests COMMAND cluster_tests)
set_tests_properties(cluster_tests PROPERTIES TIMEOUT 600 LABELS pooler)
