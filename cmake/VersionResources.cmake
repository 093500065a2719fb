# Turns the version details into
# - VORSK_RESOURCE_SCRIPT: the Windows resource script with the version
#   resource, the icon group "MAINICON" and the manifest;
# - the values that platform/versiondata turns into the library behind
#   OwnVersionResource() (VORSK_CPP_STRING_VALUES and the numbers).
# Needs cmake/VersionDetails.cmake first.

set(VORSK_FILE_VERSION
    "${VORSK_FILE_VERSION_MAJOR}.${VORSK_FILE_VERSION_MINOR}.${VORSK_FILE_VERSION_REVISION}.${VORSK_FILE_VERSION_BUILD}")
set(VORSK_ICON_FILE "${PROJECT_SOURCE_DIR}/resources/VorskRenamer.ico")
set(VORSK_MANIFEST_FILE "${PROJECT_SOURCE_DIR}/resources/VorskRenamer.manifest")

# The string table, in the order the resource keeps it.
set(VORSK_VERSION_KEYS
    Comments CompanyName FileDescription InternalName LegalCopyright LegalTrademarks
    OriginalFilename ProductName FileVersion ProductVersion)
set(VORSK_VERSION_VALUE_VARIABLES
    VORSK_COMMENTS VORSK_COMPANY_NAME VORSK_FILE_DESCRIPTION VORSK_INTERNAL_NAME
    VORSK_LEGAL_COPYRIGHT VORSK_LEGAL_TRADEMARKS VORSK_ORIGINAL_FILENAME VORSK_PRODUCT_NAME
    VORSK_FILE_VERSION VORSK_PRODUCT_VERSION)

set(VORSK_RC_STRING_VALUES "")
set(VORSK_CPP_STRING_VALUES "")
foreach(Key ValueVariable IN ZIP_LISTS VORSK_VERSION_KEYS VORSK_VERSION_VALUE_VARIABLES)
  if(NOT VORSK_RC_STRING_VALUES STREQUAL "")
    string(APPEND VORSK_RC_STRING_VALUES "\n")
    string(APPEND VORSK_CPP_STRING_VALUES "\n")
  endif()
  set(Value "${${ValueVariable}}")
  # A resource script doubles a quotation mark; C++ escapes it.
  string(REPLACE "\\" "\\\\" RcValue "${Value}")
  string(REPLACE "\"" "\"\"" RcValue "${RcValue}")
  string(APPEND VORSK_RC_STRING_VALUES "            VALUE \"${Key}\", \"${RcValue}\"")
  string(REPLACE "\\" "\\\\" CppValue "${Value}")
  string(REPLACE "\"" "\\\"" CppValue "${CppValue}")
  string(APPEND VORSK_CPP_STRING_VALUES "        {u\"${Key}\", u\"${CppValue}\"},")
endforeach()

set(VORSK_RESOURCE_SCRIPT "${PROJECT_BINARY_DIR}/resources/VorskRenamer.rc")
configure_file("${PROJECT_SOURCE_DIR}/resources/VorskRenamer.rc.in" "${VORSK_RESOURCE_SCRIPT}" @ONLY)

if(WIN32)
  enable_language(RC)
endif()

# The version for code that checks it, the tests.
add_library(vorsk_version_definitions INTERFACE)
target_compile_definitions(vorsk_version_definitions INTERFACE
  VORSK_FILE_VERSION_MAJOR=${VORSK_FILE_VERSION_MAJOR} VORSK_FILE_VERSION_MINOR=${VORSK_FILE_VERSION_MINOR}
  VORSK_FILE_VERSION_REVISION=${VORSK_FILE_VERSION_REVISION} VORSK_FILE_VERSION_BUILD=${VORSK_FILE_VERSION_BUILD})

# The paths are kept as global properties, since a caller's scope need not
# see this file's variables.
set_property(GLOBAL PROPERTY VORSK_RESOURCE_SCRIPT "${VORSK_RESOURCE_SCRIPT}")
set_property(GLOBAL PROPERTY VORSK_RESOURCE_FILES "${VORSK_ICON_FILE}" "${VORSK_MANIFEST_FILE}")

# Gives a Windows executable the version resource, the icon and the
# manifest. Elsewhere the version bytes come with vorsk_versiondata.
function(vorsk_add_program_resources Target)
  if(NOT WIN32)
    return()
  endif()
  get_property(Script GLOBAL PROPERTY VORSK_RESOURCE_SCRIPT)
  get_property(Files GLOBAL PROPERTY VORSK_RESOURCE_FILES)
  target_sources(${Target} PRIVATE "${Script}")
  set_property(SOURCE "${Script}" TARGET_DIRECTORY ${Target} APPEND PROPERTY OBJECT_DEPENDS ${Files})
  if(MSVC)
    # The manifest comes from the resource script; the linker's own would clash.
    target_link_options(${Target} PRIVATE /MANIFEST:NO)
  endif()
endfunction()

# A resource compiler lets the tests check the script against the bytes
# written here; without one those tests are skipped.
find_program(VORSK_WINDRES NAMES x86_64-w64-mingw32-windres windres)
if(NOT VORSK_WINDRES)
  set(VORSK_WINDRES "")
endif()
