# ArtLayout.h: the design size and the layout of art.json as a C++ struct with a field for each
# place, so that the face names its places in code and a misspelt one does not compile. Numbered
# keys (cap0, cap1, ...) become one array (cap). Written when the build is configured, which
# art.json's change reruns; a file whose content is unchanged is left alone. Needs art_json (the
# file's text); sets art_layout_keys, every key of the layout in the file's order.
#   include(cmake/LayoutHeader.cmake) -> ${CMAKE_CURRENT_BINARY_DIR}/layout/ArtLayout.h

set(art_layout_keys)
set(layout_fields)   # a field's name, in the order of its first key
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
    list(JOIN values ", " layout_value_${key})
    list(APPEND art_layout_keys ${key})

    if(key MATCHES "^(.*[^0-9])([0-9]+)$")
        set(field ${CMAKE_MATCH_1})
        list(APPEND layout_numbers_${field} ${CMAKE_MATCH_2})
    else()
        set(field ${key})
        set(layout_plain_${field} TRUE)
    endif()
    if(NOT field IN_LIST layout_fields)
        list(APPEND layout_fields ${field})
    endif()
endforeach()

set(layout_members)
set(layout_mapped)
set(layout_values)
foreach(field IN LISTS layout_fields)
    if(layout_plain_${field} AND DEFINED layout_numbers_${field})
        message(FATAL_ERROR "art.json: layout.${field} is both a place and the stem of numbered ones")
    endif()

    if(layout_plain_${field})
        string(APPEND layout_members "    Rect ${field};\n")
        string(APPEND layout_mapped "            f (\"${field}\", ${field}),\n")
        string(APPEND layout_values "    {${layout_value_${field}}},\n")
        continue()
    endif()

    # Numbered from 0 with none left out, so that the array's index is the key's number.
    list(LENGTH layout_numbers_${field} count)
    math(EXPR last "${count} - 1")
    set(mapped)
    set(values)
    foreach(n RANGE ${last})
        if(NOT n IN_LIST layout_numbers_${field})
            message(FATAL_ERROR "art.json: layout.${field}${n} is missing among ${field}0 to ${field}${last}")
        endif()
        list(APPEND mapped "f (\"${field}${n}\", ${field}[${n}])")
        list(APPEND values "{${layout_value_${field}${n}}}")
    endforeach()
    list(JOIN mapped ", " mapped)
    list(JOIN values ", " values)
    string(APPEND layout_members "    std::array<Rect, ${count}> ${field};\n")
    string(APPEND layout_mapped "            {{${mapped}}},\n")
    string(APPEND layout_values "    {{${values}}},\n")
endforeach()

list(GET layout_fields 0 layout_first)
if(DEFINED layout_numbers_${layout_first})
    set(layout_first "${layout_first}[0]")
endif()

string(JSON layout_width GET "${art_json}" design width)
string(JSON layout_height GET "${art_json}" design height)

file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/layout/ArtLayout.h @ONLY CONTENT [[
// Generated from art/art.json when the build is configured (art/cmake/LayoutHeader.cmake):
// change the layout there.
#pragma once

#include <array>

namespace vantorel::art
{
inline constexpr int designWidth = @layout_width@;
inline constexpr int designHeight = @layout_height@;

// A rectangle of the layout, in design pixels.
struct Place
{
    double x, y, width, height;
};

// Every place of the layout by its key, the numbered keys as arrays (cap0 is cap[0]).
template <typename Rect>
struct Layout
{
@layout_members@
    // The same layout with each place as f gives it from the place's key and this layout's place.
    template <typename F>
    constexpr auto map (F&& f) const -> Layout<decltype (f ("", @layout_first@))>
    {
        return {
@layout_mapped@        };
    }
};

// The file's own layout.
inline constexpr Layout<Place> layout {
@layout_values@};
} // namespace vantorel::art
]])
