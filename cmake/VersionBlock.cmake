# Embeds a version block (the ten texts of a Windows version resource) into a program file,
# in the ELF section ".verblock", where ReadVersionInfo finds it again.
function(add_version_block target)
    cmake_parse_arguments(VB "" "DESCRIPTION;COMMENTS" "" ${ARGN})
    set(VB_TARGET ${target})
    set(VB_FILE_VERSION ${PROJECT_VERSION})
    set(VB_FILE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_block.cpp)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version_block.cpp.in ${VB_FILE} @ONLY)
    target_sources(${target} PRIVATE ${VB_FILE})
endfunction()
