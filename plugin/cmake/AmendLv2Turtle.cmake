# cmake -DTTL=<bundle>/dsp.ttl -P AmendLv2Turtle.cmake: runs after JUCE has written the bundle.
find_program(AWK awk REQUIRED)
execute_process(COMMAND ${AWK} -f ${CMAKE_CURRENT_LIST_DIR}/AmendLv2Turtle.awk ${TTL}
    OUTPUT_FILE ${TTL}.amended RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not amend ${TTL}")
endif()
file(RENAME ${TTL}.amended ${TTL})
