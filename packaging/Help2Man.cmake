# cmake -DPROGRAM=<built program> -DINCLUDE=<.h2m> -DVERSION_STRING="<name> <version>"
#       -DOUTPUT=<page>.1.gz -P Help2Man.cmake
# The program's manual page from its own --help and --version, compressed as Debian ships them.
# A program without --version gets VERSION_STRING in its place.
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)

execute_process(COMMAND ${PROGRAM} --version RESULT_VARIABLE has_no_version OUTPUT_QUIET ERROR_QUIET)
set(version_option)
if(has_no_version)
    set(version_option "--version-string=${VERSION_STRING}")
endif()

string(REGEX REPLACE "\\.gz$" "" page ${OUTPUT})
execute_process(COMMAND ${HELP2MAN} ${version_option} --include=${INCLUDE} --output=${page} ${PROGRAM}
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${GZIP} -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
