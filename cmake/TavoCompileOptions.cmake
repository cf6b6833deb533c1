# Warnings and sanitizers for everything this project compiles itself. The interface
# target is not exported: an outside project keeps its own warning settings.
add_library(tavo_compile_options INTERFACE)

if(MSVC)
    target_compile_options(tavo_compile_options INTERFACE /W4 $<$<BOOL:${TAVO_WERROR}>:/WX>)
else()
    target_compile_options(tavo_compile_options INTERFACE
        -Wall -Wextra -Wpedantic $<$<BOOL:${TAVO_WERROR}>:-Werror>)
endif()

if(TAVO_SANITIZE)
    target_compile_options(tavo_compile_options INTERFACE
        -fsanitize=${TAVO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(tavo_compile_options INTERFACE -fsanitize=${TAVO_SANITIZE})
endif()

if(TAVO_BUILD_FUZZERS)
    # Coverage instrumentation for the library; the fuzz targets add the driver.
    target_compile_options(tavo_compile_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
