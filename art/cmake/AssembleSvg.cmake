# Builds one renderable SVG from a piece source: the shared definitions go in at
# "<!-- @defs -->", and every "<!-- @piece name -->" takes the body of that piece's
# source, so the panel's resting tray and buttons are the very drawing of the pieces.
#   cmake -DSOURCE=... -DDEFS=... -DPIECES=<sources folder> -DOUTPUT=... -P AssembleSvg.cmake

function(art_section text begin end out)
    string(FIND "${text}" "${begin}" first)
    string(FIND "${text}" "${end}" last)
    if(first EQUAL -1 OR last EQUAL -1 OR last LESS first)
        message(FATAL_ERROR "missing ${begin} ... ${end} section")
    endif()
    string(LENGTH "${begin}" skip)
    math(EXPR first "${first} + ${skip}")
    math(EXPR length "${last} - ${first}")
    string(SUBSTRING "${text}" ${first} ${length} section)
    set(${out} "${section}" PARENT_SCOPE)
endfunction()

file(READ "${SOURCE}" text)
file(READ "${DEFS}" defsFile)
art_section("${defsFile}" "<!-- defs -->" "<!-- /defs -->" defs)
string(REPLACE "<!-- @defs -->" "<defs>${defs}</defs>" text "${text}")

string(REGEX MATCHALL "<!-- @piece [A-Za-z0-9]+ -->" markers "${text}")
foreach(marker IN LISTS markers)
    string(REGEX REPLACE "<!-- @piece ([A-Za-z0-9]+) -->" "\\1" name "${marker}")
    file(READ "${PIECES}/${name}.svg" pieceFile)
    art_section("${pieceFile}" "<!-- body -->" "<!-- /body -->" body)
    string(REPLACE "${marker}" "${body}" text "${text}")
endforeach()

file(WRITE "${OUTPUT}" "${text}")
