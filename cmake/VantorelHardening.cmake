# The hardening Debian builds its packages with, on every target of the tree: stack protector,
# fortified libc calls, read-only relocations bound at load time, position-independent
# executables. Not in the sanitizer trees, whose runtimes replace the fortified calls, and
# fortifying needs an optimised build.

if(VANTOREL_SANITIZE)
    return()
endif()

add_compile_options(-fstack-protector-strong
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
    $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro -Wl,-z,now)

# With CMAKE_POSITION_INDEPENDENT_CODE, executables link with -pie.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
