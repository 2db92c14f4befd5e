# Cross build for 32-bit Windows with mingw-w64: the program runs on 32- and
# 64-bit Windows alike. Everything is linked statically so that no mingw DLL
# has to travel with the executables.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(NOX_MINGW_TRIPLE i686-w64-mingw32)
# The posix thread model: its C++ library has std::mutex and the like, which
# GoogleTest needs (winpthreads is linked in statically).
set(CMAKE_C_COMPILER ${NOX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NOX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NOX_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NOX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
