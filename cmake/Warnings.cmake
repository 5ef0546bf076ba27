# project_warnings: the warnings every library and program of the project is built with.
# Link it PRIVATE, so that it stays with our own targets and does not reach their users:
#
#   target_link_libraries(core PRIVATE project_warnings)
include_guard(GLOBAL)

add_library(project_warnings INTERFACE)
# -Wshadow: a local that hides a member or an outer name is how a value silently goes to the
# wrong place; -Wnon-virtual-dtor and -Wold-style-cast: no deleting through a base that cannot,
# no cast that may reinterpret where a static one was meant.
target_compile_options(project_warnings INTERFACE
    "$<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra;-Wshadow;-Werror>"
    "$<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor;-Wold-style-cast>")
