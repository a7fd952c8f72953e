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
    file(GLOB juce_sources ${JUCE_MODULES_DIR}/*/*.cpp ${VANTOREL_JUCE_MENDED_MODULES}/*/*.cpp)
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

# Two of JUCE's threads wake a plug-in's host while nothing happens, and our build runs mended
# copies of their modules, made under the build tree; each mended file must be the one this was
# written against, or the configure stops here. The plug-in message thread
# (juce_audio_plugin_client/utility/juce_LinuxMessageThread.h, serving its VST3 and LV2 clients
# on Linux) opened the X display as it started, editor or not, and then looked at its queue
# every millisecond: it now waits in PluginMessageThreadWait until it has work (its stop wakes
# it) and leaves the display to the first editor. It includes the event loop's internal header
# first, so the VST3 client's own later include of it (it has no include guard) goes. And the
# timer thread (juce_events/timers/juce_Timer.cpp) woke at least every 100 ms while any timer
# existed, anywhere in the process; it now sleeps until its first timer is due, or a timer is
# added or changed, as it is told then anyway.
set(VANTOREL_JUCE_MENDED_MODULES ${CMAKE_BINARY_DIR}/juce-mended)
set(VANTOREL_JUCE_PLUGIN_CLIENT ${VANTOREL_JUCE_MENDED_MODULES}/juce_audio_plugin_client)

# Reads one of JUCE's files into OUT, refusing any but the one this was written against.
function(_vantorel_juce_original path expected_sha256 out)
    set(original ${JUCE_MODULES_DIR}/${path})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${original})
    file(SHA256 ${original} sha256)
    if(NOT sha256 STREQUAL expected_sha256)
        message(FATAL_ERROR "${original} is not the file that cmake/VantorelJuce.cmake mends (JUCE 7.0.5 "
                            "as Debian 12 ships it): look at the change and mend it anew.")
    endif()
    file(READ ${original} text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(_vantorel_juce_replace text_var old new)
    string(FIND "${${text_var}}" "${old}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "cmake/VantorelJuce.cmake: JUCE's text to mend is missing: ${old}")
    endif()
    string(REPLACE "${old}" "${new}" text "${${text_var}}")
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Copies MODULE but its files to mend, which _vantorel_juce_write_mended writes.
function(_vantorel_juce_copy_module module)
    set(excluded)
    foreach(path IN LISTS ARGN)
        get_filename_component(name ${path} NAME)
        list(APPEND excluded PATTERN ${name} EXCLUDE)
    endforeach()
    file(COPY ${JUCE_MODULES_DIR}/${module} DESTINATION ${VANTOREL_JUCE_MENDED_MODULES} ${excluded})
endfunction()

# Written only when it changes, so that a configure does not rebuild what includes it.
function(_vantorel_juce_write_mended path text)
    file(WRITE ${CMAKE_BINARY_DIR}/juce-mended.tmp "${text}")
    file(COPY_FILE ${CMAKE_BINARY_DIR}/juce-mended.tmp ${VANTOREL_JUCE_MENDED_MODULES}/${path} ONLY_IF_DIFFERENT)
    file(REMOVE ${CMAKE_BINARY_DIR}/juce-mended.tmp)
endfunction()

set(_thread_header juce_audio_plugin_client/utility/juce_LinuxMessageThread.h)
set(_vst3_client juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp)
_vantorel_juce_copy_module(juce_audio_plugin_client ${_thread_header} ${_vst3_client})
_vantorel_juce_original(${_thread_header} d2f8ea0e9addee01da395adbdfc8a53a6489db3d456ee13735b1807a8c210874 _thread)
_vantorel_juce_replace(_thread "namespace juce\n{\n\n// Implemented in"
    "#include \"juce_events/native/juce_linux_EventLoopInternal.h\"\n#include \"${PROJECT_SOURCE_DIR}/cmake/juce/PluginMessageThreadWait.h\"\n\nnamespace juce\n{\n\n// Implemented in")
_vantorel_juce_replace(_thread "        signalThreadShouldExit();\n        stopThread (-1);"
    "        signalThreadShouldExit();\n        idleWait.wake();\n        stopThread (-1);")
_vantorel_juce_replace(_thread "        XWindowSystem::getInstance();\n\n" "")
_vantorel_juce_replace(_thread "                Thread::sleep (1);" "                idleWait.wait();")
_vantorel_juce_replace(_thread "    WaitableEvent threadInitialised;"
    "    vantorel::PluginMessageThreadWait idleWait;\n    WaitableEvent threadInitialised;")
_vantorel_juce_write_mended(${_thread_header} "${_thread}")
_vantorel_juce_original(${_vst3_client} 394b2e7f715833b8400e08b500cc1ccaf41dc1e780ab72c00e100a2c18fb4fc9 _vst3)
_vantorel_juce_replace(_vst3 " #include \"juce_events/native/juce_linux_EventLoopInternal.h\"\n" "")
_vantorel_juce_write_mended(${_vst3_client} "${_vst3}")

set(_timer juce_events/timers/juce_Timer.cpp)
_vantorel_juce_copy_module(juce_events ${_timer})
_vantorel_juce_original(${_timer} 41eb22f6ce94f8fab27f00c371b3e3c7fbd8a4d64fd10b8fdbfa330b48d0fcf5 _timer_text)
_vantorel_juce_replace(_timer_text "            wait (jlimit (1, 100, timeUntilFirstTimer));"
    "            wait (jmax (1, timeUntilFirstTimer));")
_vantorel_juce_write_mended(${_timer} "${_timer_text}")

foreach(_format VST3 LV2)
    set_property(TARGET juce_audio_plugin_client_${_format} PROPERTY
        INTERFACE_SOURCES ${VANTOREL_JUCE_PLUGIN_CLIENT}/juce_audio_plugin_client_${_format}.cpp)
endforeach()
set_property(TARGET juce_events PROPERTY INTERFACE_SOURCES ${VANTOREL_JUCE_MENDED_MODULES}/juce_events/juce_events.cpp)

# A format built by JUCE's client takes the mended module's headers before Debian's (the LV2
# client names the thread's header by its module path).
#   vantorel_juce_mended_client(TARGET)
function(vantorel_juce_mended_client target)
    target_include_directories(${target} BEFORE PRIVATE ${VANTOREL_JUCE_MENDED_MODULES})
endfunction()
