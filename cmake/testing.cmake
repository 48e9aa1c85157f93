# add_unit_test(NAME SOURCES files... LIBRARIES libs... [SHARED_PREFIX] [COST SECONDS])
# Builds a GoogleTest executable and runs it under Wine through CTest. Tests that touch the prefix's
# registry, files, named events or the item's DLL take SHARED_PREFIX so that each runs in a prefix of its own
# (use_own_prefix); the long ones give their COST (longest_first). Every test program fails when the
# device's lock checks found anything (tests/support/lock_watch.cpp).
function(add_unit_test name)
    cmake_parse_arguments(TEST "SHARED_PREFIX" "COST" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${TEST_SOURCES})
    target_link_libraries(${name} PRIVATE ${TEST_LIBRARIES} gtest lock_watch)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
    if(TEST_SHARED_PREFIX)
        use_own_prefix(${name})
    endif()
    if(TEST_COST)
        longest_first(${name} ${TEST_COST})
    endif()
endfunction()

# use_own_prefix(TESTS...): each of the tests runs alone in a Wine prefix, taking one of the prefixes that
# scripts/with-wineserver.sh serves (the build's and its copies, BUILD/wineprefixes.json); the build's wine-run
# runs the test's programs in it. ctest needs --resource-spec-file BUILD/wineprefixes.json for that, as make
# test gives it; without it these tests share the build's prefix, each program taking it in turn (a test
# of several programs is safe only with -j1 then).
function(use_own_prefix)
    set_tests_properties(${ARGN} PROPERTIES RESOURCE_GROUPS wineprefix:1)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT KELVANDRIX_OWN_PREFIX=1)
endfunction()

# longest_first(TEST SECONDS): a test whose longest run in make test takes about SECONDS on two cores starts
# before the shorter ones, so that it does not run on alone at the end. ctest takes each test's own time from its
# last run in the build folder once there is one.
function(longest_first test seconds)
    set_tests_properties(${test} PROPERTIES COST ${seconds})
endfunction()
