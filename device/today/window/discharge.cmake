# Writes the discharge model's cell curve as C++ from the lab's cell table, so that the panel and the lab
# share one source of the figures: cmake -DTABLE=cell.table -DOUTPUT=cell_curve.cpp -P discharge.cmake.
# Each "soc" record gives the percent and the open-circuit volts first; the numbers are copied as written.
file(STRINGS "${TABLE}" lines)
set(points "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    if(line MATCHES "^[ \t]*soc[ \t]+([0-9]+)[ \t]+([0-9.]+)")
        string(APPEND points "    {${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}},\n")
    endif()
endforeach()
if(points STREQUAL "")
    message(FATAL_ERROR "${TABLE} holds no soc records")
endif()
file(WRITE "${OUTPUT}"
    "// Written by discharge.cmake from accuracy/cell.table at build time.\n"
    "#include \"window/discharge.h\"\n\n"
    "const CellPoint cellCurve[] = {\n${points}};\n"
    "const size_t cellCurvePoints = sizeof cellCurve / sizeof cellCurve[0];\n")
