# libsquish, the DXT encoder of the builder and of the decoder's tests. Debian's pkg-config
# file for it names no prefix, so it is found directly.
include_guard(GLOBAL)
find_library(SQUISH_LIBRARY squish REQUIRED)
find_path(SQUISH_INCLUDE_DIR squish.h REQUIRED)
add_library(kvr_squish INTERFACE)
target_include_directories(kvr_squish SYSTEM INTERFACE "${SQUISH_INCLUDE_DIR}")
target_link_libraries(kvr_squish INTERFACE "${SQUISH_LIBRARY}")
