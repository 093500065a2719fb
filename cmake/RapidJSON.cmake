# Finds RapidJSON, header-only, and gives the build one imported target for
# it, vorsk::rapidjson.
#
# vcpkg's package brings a target of its own; Debian's (rapidjson-dev) sets
# RAPIDJSON_INCLUDE_DIRS to /usr/include only. A cross build must not search
# the build machine's /usr/include for the target's headers, where glibc's
# would hide MinGW's; it reaches the build machine's RapidJSON, plain
# headers, through a folder of the build that holds nothing else.
if(TARGET vorsk::rapidjson)
  return()
endif()

find_package(RapidJSON CONFIG QUIET)
add_library(vorsk::rapidjson INTERFACE IMPORTED GLOBAL)
foreach(Candidate rapidjson RapidJSON)
  if(TARGET ${Candidate})
    target_link_libraries(vorsk::rapidjson INTERFACE ${Candidate})
    return()
  endif()
endforeach()

find_path(VORSK_RAPIDJSON_INCLUDE_DIR rapidjson/reader.h
  HINTS ${RapidJSON_INCLUDE_DIRS} ${RAPIDJSON_INCLUDE_DIRS})
if(NOT VORSK_RAPIDJSON_INCLUDE_DIR AND CMAKE_CROSSCOMPILING)
  find_path(VORSK_RAPIDJSON_HOST_INCLUDE_DIR rapidjson/reader.h NO_CMAKE_FIND_ROOT_PATH)
  if(VORSK_RAPIDJSON_HOST_INCLUDE_DIR)
    set(Forward "${CMAKE_BINARY_DIR}/rapidjson-include")
    file(MAKE_DIRECTORY "${Forward}")
    file(CREATE_LINK "${VORSK_RAPIDJSON_HOST_INCLUDE_DIR}/rapidjson" "${Forward}/rapidjson" SYMBOLIC)
    set(VORSK_RAPIDJSON_INCLUDE_DIR "${Forward}" CACHE PATH "RapidJSON headers" FORCE)
  endif()
endif()
if(NOT VORSK_RAPIDJSON_INCLUDE_DIR)
  message(FATAL_ERROR "RapidJSON not found: install rapidjson-dev (Debian) or rapidjson (vcpkg)")
endif()
target_include_directories(vorsk::rapidjson SYSTEM INTERFACE "${VORSK_RAPIDJSON_INCLUDE_DIR}")
