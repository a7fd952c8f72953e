# One static build of the JUCE modules for everything that is not the plug-in itself
# (tests, host checks, the offline renderer), so JUCE is compiled once per build tree
# instead of once per executable. The plug-in target compiles its own copy with the
# plug-in client.

# Debian's JUCE takes FLAC and Ogg Vorbis from the system but does not link them.
pkg_check_modules(VANTOREL_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)

set(VANTOREL_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_MODAL_LOOPS_PERMITTED=1)

add_library(vantorel_juce STATIC)
target_link_libraries(vantorel_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_extra
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        PkgConfig::VANTOREL_CODECS)
target_compile_definitions(vantorel_juce PUBLIC
    ${VANTOREL_JUCE_DEFINITIONS}
    JUCE_STANDALONE_APPLICATION=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1)
# Hand the modules' include paths and definitions on, but not their sources.
target_include_directories(vantorel_juce INTERFACE
    $<TARGET_PROPERTY:vantorel_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(vantorel_juce INTERFACE
    $<TARGET_PROPERTY:vantorel_juce,COMPILE_DEFINITIONS>)

# JUCE's FLAC reader left-justifies negative samples with a left shift, which the sanitizers
# stop on although every compiler defines it (and C++20 does too). Only JUCE's own sources,
# and only that one check; the renderer and the host tests read FLAC files.
if(VANTOREL_SANITIZE MATCHES "undefined")
    target_compile_options(vantorel_juce PRIVATE -fno-sanitize=shift-base)
    # Its GIF reader also indexes before one of its own arrays when it decodes the dragging-hand
    # cursor that JUCE embeds (the faders show it while held). Only that module, only that check.
    set_source_files_properties(${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp
        TARGET_DIRECTORY vantorel_juce PROPERTIES COMPILE_OPTIONS -fno-sanitize=bounds)
endif()
