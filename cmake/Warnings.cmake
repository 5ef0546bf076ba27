# project_warnings: the warnings every library and program of the project is built with.
# Link it PRIVATE, so that it stays with our own targets and does not reach their users:
#
#   target_link_libraries(core PRIVATE project_warnings)
include_guard(GLOBAL)

add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE
    "$<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra;-Werror>")
