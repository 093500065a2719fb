# vorsk_find_header_only(Target Header): an interface target for a header-only
# library, so that its headers are included as the library names them
# (<rapidjson/document.h>, <CLI/CLI.hpp>), found by find_path: Debian's
# /usr/include, or vcpkg's include folder on Windows.
#
# A cross build looks for headers in its target's tree only. Header-only
# libraries are the same for every target, so there the build machine's copy
# serves; only its own folder is put on the include path (through a link in
# the build tree), never the build machine's whole include folder, whose C
# library headers would hide the target's.
function(vorsk_find_header_only Target Header)
  if(TARGET ${Target})
    return()
  endif()
  string(MAKE_C_IDENTIFIER "${Target}_INCLUDE_DIR" Variable)
  find_path(${Variable} ${Header})
  if(NOT ${Variable} AND CMAKE_CROSSCOMPILING)
    find_path(${Variable}_ON_HOST ${Header} NO_CMAKE_FIND_ROOT_PATH)
    if(${Variable}_ON_HOST)
      string(REGEX REPLACE "/.*" "" TopFolder "${Header}")
      set(Staged "${PROJECT_BINARY_DIR}/header-only/${Target}")
      file(MAKE_DIRECTORY "${Staged}")
      file(CREATE_LINK "${${Variable}_ON_HOST}/${TopFolder}" "${Staged}/${TopFolder}" SYMBOLIC)
      set(${Variable} "${Staged}" CACHE PATH "" FORCE)
    endif()
  endif()
  if(NOT ${Variable})
    message(FATAL_ERROR "${Target}: ${Header} not found (Debian: see scripts/packages.sh; vcpkg: see README)")
  endif()
  add_library(${Target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${Target} SYSTEM INTERFACE "${${Variable}}")
endfunction()
