# Compile settings shared by every target of ours (third-party code does not get them).
function(zev_project_target target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    if(WIN32)
        # Small programs: unused functions and data are dropped at link time.
        target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
        # GCC 12 reports false out-of-bounds copies and reads inside the mingw headers' inline wmemcpy for every
        # string made from a literal; the native builds keep the warning.
        target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overread)
        target_compile_definitions(${target} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
            _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0800)
    endif()
    if(ZEV_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
            -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# A Windows program that needs no runtime DLL beside it.
function(zev_windows_program target kind)
    target_link_options(${target} PRIVATE -static -municode -s -Wl,--gc-sections)
    # Linked as an object of the program itself, so that it comes before the runtime's own handler.
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/terminate_handler.cpp)
    if(kind STREQUAL "GUI")
        target_link_options(${target} PRIVATE -mwindows)
    else()
        target_link_options(${target} PRIVATE -mconsole)
    endif()
endfunction()

# Headers nearly every file of a Windows target includes, compiled once per target.
function(zev_precompiled_headers target)
    target_precompile_headers(${target} PRIVATE <windows.h> <string> <string_view> <vector> <optional> <memory>
        <functional> <algorithm>)
endfunction()

# Sources of a target whose loops the speed of an install depends on (copying files, deciphering the
# definition): compiled with -O2 where the rest of the Windows programs are compiled for size.
function(zev_speed_critical target)
    if(WIN32)
        set_property(SOURCE ${ARGN} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -O2)
        # A precompiled header made for -Os does not fit an -O2 compile.
        set_property(SOURCE ${ARGN} TARGET_DIRECTORY ${target} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# setup.exe carries a finished program packed with zlib (cmake/pack-blob.pl), as the resource the
# statement names ("5 RCDATA"); setup unpacks it and checks its size and CRC-32 before writing it out.
function(zev_carry_packed program statement)
    find_package(Perl REQUIRED)
    set(packed ${CMAKE_BINARY_DIR}/generated/${program}.exe.zevz)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${PERL_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/pack-blob.pl $<TARGET_FILE:${program}> ${packed}
        DEPENDS ${program} ${CMAKE_SOURCE_DIR}/cmake/pack-blob.pl
        COMMENT "Packing ${program} for setup.exe"
        VERBATIM)
    add_custom_target(${program}Packed DEPENDS ${packed})
    set(rc ${CMAKE_BINARY_DIR}/generated/${program}_resource.rc)
    file(GENERATE OUTPUT ${rc} CONTENT "${statement} \"${packed}\"\n")
    target_sources(setup PRIVATE ${rc})
    set_source_files_properties(${rc} TARGET_DIRECTORY setup PROPERTIES GENERATED TRUE OBJECT_DEPENDS ${packed})
    add_dependencies(setup ${program}Packed)
endfunction()
