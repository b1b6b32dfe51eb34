# What `cmake --install` and the Debian package put where (GNUInstallDirs):
# the programs in bin/, the starter libraries, KW.CFG and the example drawing
# in share/kw/, the manual pages in share/man/, the desktop entry and its
# icon under share/applications and share/icons. kwsoak, a test tool, stays
# in the build tree.
set(_bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

install(TARGETS kwat lbmaker lbdump kwprint RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(_t kw98 kwnet kw2kicad)
  if(TARGET ${_t})
    install(TARGETS ${_t} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

set(_share ${CMAKE_INSTALL_DATADIR}/kw)
install(FILES ${_bin}/KW.CFG ${_bin}/EXAMPLE.KW2 DESTINATION ${_share})
file(GLOB _lib_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/lib/*.src)
foreach(_src ${_lib_sources})
  get_filename_component(_name ${_src} NAME_WE)
  string(TOUPPER ${_name} _name)
  install(FILES ${_bin}/${_name}.LIB DESTINATION ${_share})
endforeach()

file(GLOB _man1 CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.1)
file(GLOB _man5 CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.5)
install(FILES ${_man1} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_man5} DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)

# The icon is the window's own drawing, written at two sizes.
add_executable(make_icon ${CMAKE_CURRENT_SOURCE_DIR}/desktop/make_icon.cpp)
target_link_libraries(make_icon PRIVATE kw_host)
set_target_properties(make_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/data)
set(_icons)
foreach(_scale 1 2)
  math(EXPR _px "32 * ${_scale}")
  set(_png ${CMAKE_BINARY_DIR}/data/icons/${_px}x${_px}/kwat.png)
  add_custom_command(
    OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data/icons/${_px}x${_px}
    COMMAND make_icon ${_png} ${_scale}
    DEPENDS make_icon
    COMMENT "Drawing the ${_px} x ${_px} icon"
    VERBATIM)
  list(APPEND _icons ${_png})
  install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_px}x${_px}/apps)
endforeach()
add_custom_target(desktop_icons ALL DEPENDS ${_icons})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/desktop/kwat.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The Debian package, made by scripts/package.sh: a release build of its
# own whose programs cpack strips as it installs them. cpack refuses a tree
# built otherwise (a debug or sanitizer build would ship ten times the
# bytes, and a sanitizer runtime no package depends on).
set(KW_PACKAGE_PROGRAMS
    "kwat, the editor, on a PC/AT with VGA"
    "kw98, the same editor on a PC-9801"
    "lbmaker and lbdump, which compile part libraries from their source text and turn them back into it"
    "kwprint, a virtual 24-pin printer that turns the editor's printer output into pictures"
    "kwnet, which writes the netlist of a drawing"
    "kw2kicad, which converts drawings and part libraries to KiCad 6 schematics and symbol libraries")
list(JOIN KW_PACKAGE_PROGRAMS "; " _programs)
set(CPACK_PACKAGE_NAME kw)
set(CPACK_PACKAGE_VENDOR "KW")
set(CPACK_PACKAGE_CONTACT "KW maintainers <kw@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS-era schematic editor with its library, printer and netlist tools")
set(CPACK_PACKAGE_DESCRIPTION
    "A schematic-capture package as it ran under MS-DOS, on an emulated PC in an SDL2 window or headless: ${_programs}.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kw)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_KW_BUILD_TYPE "${CMAKE_BUILD_TYPE}")
set(CPACK_KW_SANITIZE "${KW_SANITIZE}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/package_check.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# A release build's programs carry the C++ runtime, libpng and zlib in
# themselves (kw_fast_start, kw_png, kw_zlib in the top CMakeLists.txt).
if(KW_STATIC_RUNTIME AND KW_PNG_STATIC)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libsdl2-2.0-0")
elseif(KW_STATIC_RUNTIME)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), zlib1g, libpng16-16, libsdl2-2.0-0")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1, zlib1g, libpng16-16, libsdl2-2.0-0")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "unifont")
set(CPACK_GENERATOR DEB)
include(CPack)
