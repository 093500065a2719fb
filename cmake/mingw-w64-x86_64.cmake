# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread
# model, which std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VORSK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VORSK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORSK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VORSK_MINGW_TRIPLET}-windres)

# Libraries, headers and packages come from the MinGW tree only, never from
# the build machine; programs (code generators, windres) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VORSK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Executables carry the C++ and thread runtimes, so that neither wine nor a
# bare Windows needs the MinGW DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Programs built here run on this machine under wine, in a wine prefix of the
# build folder's own (tests, and gtest's listing of them).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  get_filename_component(VORSK_WINE_RUN "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh" ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${VORSK_WINE_RUN};${CMAKE_BINARY_DIR}/wine-prefix")
endif()
