# Cross-compiles for Windows x86-64 with Debian's mingw-w64 posix-thread
# compilers. Libraries, headers and packages come only from the mingw root
# and the prefixes in CMAKE_PREFIX_PATH / CMAKE_FIND_ROOT_PATH (the Windows
# Qt, libimagequant and giflib); build tools only from the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAMROW_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAMROW_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAMROW_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TAMROW_MINGW}-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TAMROW_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's build tools (moc, rcc, uic) run from the machine's own Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
