# Runs testapp and checks its self-test stage: the four callable lines and the
# HashTests pairs on standard output, and on standard error nothing before the total
# line but that line, with every check passed.
execute_process(COMMAND ${TESTAPP}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 50)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "testapp exited with ${status}\nstdout:\n${out}\nstderr:\n${err}")
endif()

foreach(line "f1 args: 1 2" "f2 args: 3 4" "f3 args: 5 6" "f4 args: 7 8" "10:20" "20:30" "30:40")
    string(FIND "${out}" "${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "testapp's standard output lacks \"${line}\":\n${out}")
    endif()
endforeach()
string(FIND "${out}" "f1 args" f1)
string(FIND "${out}" "f4 args" f4)
string(FIND "${out}" "10:20" hash)
if(NOT f1 LESS f4 OR NOT f4 LESS hash)
    message(FATAL_ERROR "the callable lines must come before the self-test output:\n${out}")
endif()

string(REGEX MATCH "^[^\n]*\\([0-9]+\\): Total test results, Pass/Fail: ([0-9]+)/([0-9]+)\n" total "${err}")
if(NOT total)
    message(FATAL_ERROR "standard error does not start with the total line:\n${err}")
endif()
if(NOT CMAKE_MATCH_2 EQUAL 0 OR NOT CMAKE_MATCH_1 EQUAL EXPECTED_CHECKS)
    message(FATAL_ERROR "expected ${EXPECTED_CHECKS}/0 checks, the report says ${CMAKE_MATCH_1}/${CMAKE_MATCH_2}:\n${err}")
endif()
message(STATUS "self-test report: ${CMAKE_MATCH_1}/0")
