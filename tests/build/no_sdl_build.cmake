# Configures the source tree without the SDL host, tests on, and compiles
# the host tests: they must leave out what needs SDL, and the window tests
# must not be offered at all.
file(REMOVE_RECURSE ${SCRATCH})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH} -G Ninja -DKW_SDL=OFF -DKW_BENCH=OFF
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  file(REMOVE_RECURSE ${SCRATCH})
  message(FATAL_ERROR "configuring with -DKW_SDL=OFF failed:\n${_err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${SCRATCH} --target help
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _targets)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${SCRATCH}
                        --target tests/host/CMakeFiles/test_host.dir/host_test.cpp.o
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
file(REMOVE_RECURSE ${SCRATCH})
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "the host tests do not compile without SDL:\n${_out}${_err}")
endif()
foreach(_want kwat test_host)
  if(NOT _targets MATCHES "(^|\n)${_want}:")
    message(FATAL_ERROR "the build without SDL lacks ${_want}")
  endif()
endforeach()
if(_targets MATCHES "(^|\n)test_window:")
  message(FATAL_ERROR "the build without SDL offers the window tests")
endif()
