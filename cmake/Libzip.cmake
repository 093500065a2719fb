# Finds libzip and gives the build one imported target for it, libzip::zip.
#
# Debian's libzip CMake package also imports zipcmp, zipmerge and ziptool and
# stops configure when those programs (packages of their own) are missing; its
# pkg-config file names the library alone, so pkg-config is used wherever it
# is at hand. vcpkg on Windows ships a CMake package without that flaw.
if(TARGET libzip::zip)
  return()
endif()

find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(VORSK_LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
  add_library(libzip::zip ALIAS PkgConfig::VORSK_LIBZIP)
else()
  find_package(libzip CONFIG REQUIRED)
endif()
