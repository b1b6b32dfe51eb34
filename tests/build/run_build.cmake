# Configures the source tree as scripts/run.sh does and lists the targets.
file(REMOVE_RECURSE ${SCRATCH})
file(STRINGS ${SOURCE}/scripts/run.sh _lines REGEX "^cmake -S \\. -B build ")
if(NOT _lines)
  message(FATAL_ERROR "scripts/run.sh has no configure line")
endif()
string(REGEX MATCHALL "-D[A-Za-z_]+=[A-Za-z0-9_]+" _options "${_lines}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH} -G Ninja ${_options}
          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "configuring as run.sh does failed (${_options}):\n${_err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${SCRATCH} --target help
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _targets)
file(REMOVE_RECURSE ${SCRATCH})
foreach(_want kwat lbmaker lbdump starter_libs bundled_setup)
  if(NOT _targets MATCHES "(^|\n)${_want}:")
    message(FATAL_ERROR "the run build lacks ${_want}")
  endif()
endforeach()
if(_targets MATCHES "(^|\n)(test_|bench_|fuzz_)[a-z_]*:")
  message(FATAL_ERROR "the run build makes ${CMAKE_MATCH_2}... targets:\n${_targets}")
endif()
