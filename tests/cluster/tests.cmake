# scripts/postgres-cluster in a folder and on ports of its own. The sanitizer run leaves it out
# (label pooler): it tests the servers and the script, not the programs' memory.
add_executable(cluster_tests cluster/postgres_cluster_test.cpp)
target_link_libraries(cluster_tests PRIVATE testsupport cargo core project_warnings)
add_dependencies(cluster_tests DELVARO ZEVPATCH_NEW notices_browser demo_service)
# The newest server programs of Debian's packages, which the script uses too.
file(GLOB postgres_versions LIST_DIRECTORIES true /usr/lib/postgresql/*)
list(SORT postgres_versions COMPARE NATURAL)
list(POP_BACK postgres_versions postgres_newest)
target_compile_definitions(cluster_tests PRIVATE POSTGRES_BIN="${postgres_newest}/bin")
add_test(NAME cluster_tests COMMAND cluster_tests)
set_tests_properties(cluster_tests PROPERTIES TIMEOUT 600 LABELS pooler)
