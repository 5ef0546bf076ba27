# Option SANITIZE: builds everything with AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   cmake -S . -B build-asan -G Ninja -DSANITIZE=ON
#
# The flags go to the compile and link options of the directory, so every target defined after
# the include() (libraries, programs, tests, benchmarks) gets them: include this file before the
# first add_subdirectory(). An undefined-behaviour finding stops the program like an ASan one
# (-fno-sanitize-recover), so a test that hits one fails.
include_guard(GLOBAL)

option(SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(FATAL_ERROR "SANITIZE=ON needs GCC or Clang, not ${CMAKE_CXX_COMPILER_ID}")
    endif()
    set(SANITIZER_FLAGS
        -fsanitize=address,undefined
        -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${SANITIZER_FLAGS}>")
    add_link_options(${SANITIZER_FLAGS})
    list(JOIN SANITIZER_FLAGS " " shown)
    message(STATUS "Sanitizers: ${shown}")
endif()
