# add_unit_test(NAME SOURCES files... LIBRARIES libs... [SHARED_PREFIX])
# Builds a GoogleTest executable and runs it under Wine through CTest. Tests that touch the prefix's
# registry, files, named events or the item's DLL take SHARED_PREFIX so that they run one at a time. Every
# test program fails when the device's lock checks found anything (tests/support/lock_watch.cpp).
function(add_unit_test name)
    cmake_parse_arguments(TEST "SHARED_PREFIX" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${TEST_SOURCES})
    target_link_libraries(${name} PRIVATE ${TEST_LIBRARIES} gtest lock_watch)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
    if(TEST_SHARED_PREFIX)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wineprefix)
    endif()
endfunction()
