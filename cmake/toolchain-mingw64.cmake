# Cross-building the Qt-free core, dyeloom-cli and their tests for 64-bit
# Windows with Debian's MinGW-w64 (posix threads). The tests run under Wine.
# scripts/windows.sh passes DYELOOM_WINDOWS_PREFIX: the folder its static
# libraries (libpng, giflib, libjpeg-turbo, liblzma, GoogleTest) and its own
# copy of CLI11's headers are installed into, and DYELOOM_QT_PREFIX, when the
# window is built too, the static Qt for Windows (scripts/windows-qt.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DYELOOM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DYELOOM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DYELOOM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DYELOOM_MINGW_TRIPLE}-windres)

# Look for libraries and packages only in the Windows folders, never in the
# host's /usr/include or /usr/lib.
set(CMAKE_FIND_ROOT_PATH /usr/${DYELOOM_MINGW_TRIPLE} ${DYELOOM_WINDOWS_PREFIX} ${DYELOOM_QT_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries first: MinGW zlib ships an import library beside its
# static one, and the programs must run without any DLL beside them.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .dll.a .lib)

# Fully static: libstdc++, libgcc and libwinpthread are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# liblzma's header declares its functions as DLL imports unless told otherwise.
set(CMAKE_C_FLAGS_INIT -DLZMA_API_STATIC)
set(CMAKE_CXX_FLAGS_INIT -DLZMA_API_STATIC)

find_program(DYELOOM_WINE wine)
if(DYELOOM_WINE)
  # Through a script that starts a program again when Wine failed to start it.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine-run.sh)
endif()
