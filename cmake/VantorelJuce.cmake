# What every JUCE build of the tree takes: the plug-in's shared code (plugin/) and the JUCE that
# the host tests load the built bundles with (tests/host). The workarounds for Debian's JUCE
# live here, in this one place.

# Debian's JUCE takes FLAC and Ogg Vorbis from the system but does not link them.
pkg_check_modules(VANTOREL_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)

# TARGET compiles JUCE's module sources (it links the juce::juce_* modules privately) and hands
# on their include paths, but not their sources; call it in the folder that makes TARGET.
# HARNESS: a JUCE that only the tests' own host programs run, not the product.
#   vantorel_juce_build(TARGET [HARNESS])
function(vantorel_juce_build target)
    target_compile_definitions(${target} PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_MODAL_LOOPS_PERMITTED=1)
    target_link_libraries(${target}
        PUBLIC juce::juce_recommended_config_flags juce::pkgconfig_JUCE_IMG_LINUX_DEPS PkgConfig::VANTOREL_CODECS)
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)

    # JUCE's own sources. The recommended warnings are meant for our code; inside JUCE, g++ 12
    # reports false dangling pointers (ListenerList) by the dozen.
    file(GLOB juce_sources ${JUCE_MODULES_DIR}/*/*.cpp)
    set(options -w)
    if(ARGV1 STREQUAL "HARNESS")
        # The harness reads the plug-in's windows back pixel by pixel and waits for the face to
        # settle: -O1 in every tree runs it fast enough and builds it in half the time of -O3.
        list(APPEND options -O1)
        if(VANTOREL_SANITIZE MATCHES "address")
            # ASan and UBSan judge the code of ours that the harness loads, instrumented in the
            # bundles; the harness itself they need not check. TSan must see every access, or it
            # reports races that synchronisation in unseen code rules out.
            list(APPEND options -fno-sanitize=all)
        endif()
    elseif(VANTOREL_SANITIZE)
        # JUCE is the bulk of a sanitizer tree's build and compiles about three times faster
        # unoptimised; our own code keeps the tree's -O1, so the tests and fuzzers run usefully.
        list(APPEND options -O0)
    endif()
    if(VANTOREL_SANITIZE MATCHES "undefined")
        # JUCE's FLAC reader left-justifies negative samples with a left shift, which the
        # sanitizer stops on although every compiler defines it (and C++20 does too).
        list(APPEND options -fno-sanitize=shift-base)
        # Its GIF reader indexes before one of its own arrays when it decodes the dragging-hand
        # cursor that JUCE embeds (the faders show it while held).
        set_property(SOURCE ${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp TARGET_DIRECTORY ${target}
            APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=bounds)
        # Its LV2 host calls through pointers to function types that are not quite the callee's:
        # the bundled libraries (serd, sord, lilv) their sinks, with void* for their own first
        # parameter, and JUCE the bundle's UI entry point, without the const of its result.
        set_property(SOURCE ${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp
                            ${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors_lv2_libs.cpp
            TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=function)
    endif()
    set_property(SOURCE ${juce_sources} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${options})
endfunction()
