# The names of Debian's 32-bit Windows cross compiler (g++-mingw-w64-i686), for the Windows
# toolchain and for the dev build that makes randtable.exe for the Wine tests. The win32 thread
# model comes first: the program runs one thread and needs no pthreads library.
set(RANDTABLE_MINGW_PREFIX i686-w64-mingw32)
set(RANDTABLE_MINGW_CXX_NAMES ${RANDTABLE_MINGW_PREFIX}-g++-win32 ${RANDTABLE_MINGW_PREFIX}-g++)
