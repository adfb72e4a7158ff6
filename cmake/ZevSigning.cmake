# Signing the Windows programs (Authenticode, through scripts/sign.sh and osslsigncode). Off unless a
# certificate is given:
#   cmake --preset win-x86 -DZEV_SIGN_PKCS12=publisher.p12 [-DZEV_SIGN_PASSWORD_FILE=password.txt]
# Without a password file the password comes from ZEV_SIGN_PASSWORD in the build's environment. Only the
# files' paths reach the build files and logs, never the password.
set(ZEV_SIGN_PKCS12 "" CACHE FILEPATH "PKCS#12 file (certificate and private key) that signs the programs; empty: unsigned")
set(ZEV_SIGN_PASSWORD_FILE "" CACHE FILEPATH "File whose first line is the PKCS#12 password (else ZEV_SIGN_PASSWORD from the environment)")

if(ZEV_SIGN_PKCS12)
    foreach(file ZEV_SIGN_PKCS12 ZEV_SIGN_PASSWORD_FILE)
        if(${file} AND NOT EXISTS "${${file}}")
            message(FATAL_ERROR "${file}: no file \"${${file}}\"")
        endif()
    endforeach()
    find_program(ZEV_OSSLSIGNCODE osslsigncode)
    if(NOT ZEV_OSSLSIGNCODE)
        message(FATAL_ERROR "ZEV_SIGN_PKCS12 is set, but osslsigncode is missing: run scripts/bootstrap.sh")
    endif()
    message(STATUS "Signing the programs with ${ZEV_SIGN_PKCS12}")
elseif(ZEV_SIGN_PASSWORD_FILE)
    message(FATAL_ERROR "ZEV_SIGN_PASSWORD_FILE is set without ZEV_SIGN_PKCS12")
endif()

# Signs the target's program as the last step of its link, when signing is on.
function(zev_sign_program target)
    if(NOT ZEV_SIGN_PKCS12)
        return()
    endif()
    set(arguments --pkcs12 ${ZEV_SIGN_PKCS12})
    if(ZEV_SIGN_PASSWORD_FILE)
        list(APPEND arguments --password-file ${ZEV_SIGN_PASSWORD_FILE})
    endif()
    # A renewed certificate (or password) under the same path signs again: the link depends on them.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ZEV_SIGN_PKCS12} ${ZEV_SIGN_PASSWORD_FILE})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_SOURCE_DIR}/scripts/sign.sh ${arguments} $<TARGET_FILE:${target}>
        COMMENT "Signing ${target}"
        VERBATIM)
endfunction()
