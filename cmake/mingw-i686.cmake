# Cross build for 32-bit Windows. The posix thread model compiles everything, since GoogleTest needs
# it (std::mutex); the shipped programs are linked with the win32 one (cmake/link-with-win32-threads).
# Everything is linked statically, so a program needs no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The build machine's own packages (its GoogleTest, say) are not for this compiler.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
