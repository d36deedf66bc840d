# Cross-compiling for 64-bit Windows with Debian's mingw-w64 compilers.
#   cmake -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-w64-x86_64.cmake \
#         -DCLOUDPOP_WINDOWS_DEPS=/path/to/static/libraries ...
# The "-posix" compilers use the POSIX thread model: the default "win32" one has no std::thread
# or std::mutex. Every executable links statically (C++ runtime, libgcc and winpthread included),
# is a console-subsystem program and carries no link timestamp, so the same sources give the same
# bytes on every build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CLOUDPOP_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CLOUDPOP_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CLOUDPOP_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${CLOUDPOP_MINGW_TARGET}-windres)
set(CMAKE_AR ${CLOUDPOP_MINGW_TARGET}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${CLOUDPOP_MINGW_TARGET}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")

# Headers and libraries come from the target's own tree and from the folder of static libraries
# built for it, never from the build machine's.
set(CLOUDPOP_WINDOWS_DEPS "" CACHE PATH "Folder of the static libraries built for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CLOUDPOP_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${CLOUDPOP_MINGW_TARGET})
if(CLOUDPOP_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${CLOUDPOP_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib's folder also holds its DLL's import library, which FindZLIB would otherwise prefer.
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -mconsole -Wl,--no-insert-timestamp")
