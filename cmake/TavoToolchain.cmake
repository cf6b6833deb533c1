# For projects that use an installed Tavo of the windows build: the cross-compilers it
# was built with, and the installation itself as a root to find packages in.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=<prefix>/lib/cmake/Tavo/TavoToolchain.cmake \
#         -DCMAKE_PREFIX_PATH=<prefix> ...
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake")
get_filename_component(_tavo_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
list(APPEND CMAKE_FIND_ROOT_PATH "${_tavo_prefix}")
