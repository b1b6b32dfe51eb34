# Runs lbmaker on one source; its listing of part names is shown only when
# it fails, so a normal build stays quiet.
execute_process(COMMAND ${LBMAKER} ${SRC} ${LIB}
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0)
  file(REMOVE ${LIB})
  message(FATAL_ERROR "lbmaker ${SRC} failed (${_rc}):\n${_out}")
endif()
