# Run by CPack over the staged package tree, before it becomes the package: strips the programs
# as Debian's dh_strip does, the compiler's notes in .comment and .note included, which CPack's
# own strip leaves behind. CPACK_DMG_PROGRAMS names them relative to the install prefix.
foreach(program IN LISTS CPACK_DMG_PROGRAMS)
    set(file "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${program}")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "no ${program} in the staged package tree ${CPACK_TEMPORARY_DIRECTORY}")
    endif()
    execute_process(
        COMMAND "${CPACK_DMG_STRIP}" --remove-section=.comment --remove-section=.note
                --strip-unneeded "${file}"
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
