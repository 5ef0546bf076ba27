# Tests of the update run (FTP listing, downloads, signatures).
add_test_program(update_run_tests
    updater/ftp_listing_test.cpp
    updater/update_run_test.cpp
    updater/update_signature_test.cpp
)
target_link_libraries(update_run_tests PRIVATE update_run channel PkgConfig::SODIUM)
add_dependencies(update_run_tests sign_update)
target_compile_definitions(update_run_tests PRIVATE
    SIGN_UPDATE_BINARY="$<TARGET_FILE:sign_update>")
target_include_directories(update_run_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
