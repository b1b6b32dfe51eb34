# Places the bundled set-up beside the editor in <build>/bin: KW.CFG, which
# loads the starter libraries, and EXAMPLE.KW2, a small drawing made at build
# time by data/example/make_example with the editor's own data-file writer.
set(_bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

add_custom_command(
  OUTPUT ${_bin}/KW.CFG
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/KW.CFG ${_bin}/KW.CFG
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/KW.CFG
  COMMENT "Copying KW.CFG"
  VERBATIM)

add_executable(make_example ${CMAKE_CURRENT_SOURCE_DIR}/example/make_example.cpp)
target_link_libraries(make_example PRIVATE kw_files)
# The generator is a build tool: keep it out of bin/, beside nothing a user runs.
set_target_properties(make_example PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/data)

set(_example_deps make_example)
if(TARGET starter_libs)
  list(APPEND _example_deps starter_libs)
endif()
add_custom_command(
  OUTPUT ${_bin}/EXAMPLE.KW2
  COMMAND make_example ${_bin} ${_bin}/EXAMPLE.KW2
  DEPENDS ${_example_deps}
  COMMENT "Drawing EXAMPLE.KW2"
  VERBATIM)

add_custom_target(bundled_setup ALL DEPENDS ${_bin}/KW.CFG ${_bin}/EXAMPLE.KW2)
