# Read by cpack before it packs: only a release build without sanitizers
# becomes the package (scripts/package.sh makes one).
if(NOT CPACK_KW_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$" OR CPACK_KW_SANITIZE)
  message(FATAL_ERROR
    "the package is made from a release build (this tree: CMAKE_BUILD_TYPE=${CPACK_KW_BUILD_TYPE}, "
    "KW_SANITIZE=${CPACK_KW_SANITIZE}); scripts/package.sh makes one")
endif()
