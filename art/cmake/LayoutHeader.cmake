# ArtLayout.h: the design size and every rectangle of art.json's layout as C++ constants, so
# that the face's built-in places (what it falls back to when the art it is handed lacks a key)
# are the file's own. Written when the build is configured, which art.json's change reruns;
# a file whose content is unchanged is left alone. Needs art_json (the file's text).
#   include(cmake/LayoutHeader.cmake) -> vantorel_art's include folder holds ArtLayout.h

set(layout_places)
string(JSON layout_count LENGTH "${art_json}" layout)
math(EXPR layout_last "${layout_count} - 1")

foreach(index RANGE ${layout_last})
    string(JSON key MEMBER "${art_json}" layout ${index})
    string(JSON size ERROR_VARIABLE malformed LENGTH "${art_json}" layout ${key})
    if(malformed OR size LESS 4)
        message(FATAL_ERROR "art.json: layout.${key} is not [x, y, width, height]")
    endif()

    set(values)
    foreach(element 0 1 2 3)
        string(JSON type TYPE "${art_json}" layout ${key} ${element})
        if(NOT type STREQUAL "NUMBER")
            message(FATAL_ERROR "art.json: layout.${key}[${element}] is not a number")
        endif()
        # Written as JSON gave it (to 17 digits where it has a fraction), so the double here is
        # the one that JUCE's parser reads from the embedded file.
        string(JSON value GET "${art_json}" layout ${key} ${element})
        list(APPEND values ${value})
    endforeach()

    list(JOIN values ", " values)
    string(APPEND layout_places "    {\"${key}\", ${values}},\n")
endforeach()

string(JSON layout_width GET "${art_json}" design width)
string(JSON layout_height GET "${art_json}" design height)

file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/layout/ArtLayout.h @ONLY CONTENT [[
// Generated from art/art.json when the build is configured (art/cmake/LayoutHeader.cmake):
// change the layout there.
#pragma once

namespace vantorel::art
{
inline constexpr int designWidth = @layout_width@;
inline constexpr int designHeight = @layout_height@;

// A rectangle of the layout, in design pixels.
struct Place
{
    const char* name;
    double x, y, width, height;
};

// Every rectangle of the layout, by name.
inline constexpr Place places[] = {
@layout_places@};
} // namespace vantorel::art
]])
target_include_directories(vantorel_art PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/layout)
