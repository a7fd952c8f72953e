# Read by the sanitizer build trees (the asan and tsan presets, CMAKE_PROJECT_INCLUDE).
# JUCE's module sources are compiled there without optimisation: they are the bulk of the
# build and compile about three times faster at -O0, while our own code keeps -O1 so that
# the tests and fuzzers run at a useful speed.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _vantorel_unoptimised_juce)

function(_vantorel_unoptimised_juce)
    file(GLOB _juce_module_sources ${JUCE_MODULES_DIR}/*/juce_*.cpp)
    set_property(SOURCE ${_juce_module_sources} DIRECTORY ${CMAKE_SOURCE_DIR}
        APPEND PROPERTY COMPILE_OPTIONS -O0)
endfunction()
