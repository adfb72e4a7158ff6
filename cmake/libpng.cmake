# libpng for the Windows programs: a static library built from Debian's source package, which
# scripts/bootstrap.sh fetches into third_party/src/libpng. zlib comes from Debian's mingw package.
# Third-party code: built without our warning flags.
set(ZEV_LIBPNG_DIR ${CMAKE_SOURCE_DIR}/third_party/src/libpng CACHE PATH "libpng sources")
if(NOT EXISTS ${ZEV_LIBPNG_DIR}/png.c)
    message(FATAL_ERROR "libpng sources are missing in ${ZEV_LIBPNG_DIR}: run scripts/bootstrap.sh")
endif()
# The bootstrap records which version of the source package it fetched (the pinned one, or the newest
# the archive offered once the pinned one had left it).
if(EXISTS ${ZEV_LIBPNG_DIR}/.zev-version)
    file(STRINGS ${ZEV_LIBPNG_DIR}/.zev-version zev_libpng_version LIMIT_COUNT 1)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZEV_LIBPNG_DIR}/.zev-version)
else()
    set(zev_libpng_version "unknown (no .zev-version marker)")
endif()
message(STATUS "libpng: Debian source package ${zev_libpng_version}")
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

# The configuration header from the copy libpng ships for builds without its own scripts, without the
# writing half: the programs only read their pictures, and writing (with zlib's deflate) is some 60 KB.
file(READ ${ZEV_LIBPNG_DIR}/scripts/pnglibconf.h.prebuilt zev_pnglibconf)
string(REGEX REPLACE "#define PNG_[A-Za-z0-9_]*WRITE[A-Za-z0-9_]*_SUPPORTED\n" "" zev_pnglibconf "${zev_pnglibconf}")
string(REPLACE "#define PNG_SAVE_INT_32_SUPPORTED\n" "" zev_pnglibconf "${zev_pnglibconf}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/libpng/pnglibconf.h CONTENT "${zev_pnglibconf}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZEV_LIBPNG_DIR}/scripts/pnglibconf.h.prebuilt)

add_library(zev_png STATIC
    ${ZEV_LIBPNG_DIR}/png.c
    ${ZEV_LIBPNG_DIR}/pngerror.c
    ${ZEV_LIBPNG_DIR}/pngget.c
    ${ZEV_LIBPNG_DIR}/pngmem.c
    ${ZEV_LIBPNG_DIR}/pngpread.c
    ${ZEV_LIBPNG_DIR}/pngread.c
    ${ZEV_LIBPNG_DIR}/pngrio.c
    ${ZEV_LIBPNG_DIR}/pngrtran.c
    ${ZEV_LIBPNG_DIR}/pngrutil.c
    ${ZEV_LIBPNG_DIR}/pngset.c
    ${ZEV_LIBPNG_DIR}/pngtrans.c)
target_include_directories(zev_png SYSTEM PUBLIC ${ZEV_LIBPNG_DIR} ${CMAKE_BINARY_DIR}/libpng)
# Plain C code paths only: no filter code written for particular processors.
target_compile_definitions(zev_png PRIVATE PNG_ARM_NEON_OPT=0 PNG_INTEL_SSE_OPT=0 PNG_MIPS_MSA_OPT=0
    PNG_POWERPC_VSX_OPT=0)
target_compile_options(zev_png PRIVATE -w)
target_link_libraries(zev_png PUBLIC ZLIB::ZLIB)
