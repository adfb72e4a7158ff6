# The same commit gives the same programs, byte for byte, wherever and whenever it is built:
# - no build paths: source and build folders are mapped to relative names in everything the compiler
#   writes (__FILE__ in assertions, debug info); the build folder's mapping comes last so that it wins
#   for a build folder inside the source tree;
# - no link time: the PE header's time stamp is left at zero (the loader does not use it);
# - no symbols (zev_windows_program strips them) and resources in windres's sorted order, with the
#   resource directories' time stamps at zero.
# Third-party code built here (libpng) gets the same treatment: these apply to every target.
add_compile_options(
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}/=build/>")
add_link_options(-Wl,--no-insert-timestamp)
