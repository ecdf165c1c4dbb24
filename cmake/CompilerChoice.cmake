# Clang keeps template instantiations in a precompiled header and GCC does not, which makes it several times quicker
# on JUCE code. Setting CXX chooses another compiler.
if(NOT CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX})
    find_program(QB7_CLANG_CXX clang++-19)
    find_program(QB7_CLANG_C clang-19)

    if(QB7_CLANG_CXX AND QB7_CLANG_C)
        set(CMAKE_CXX_COMPILER "${QB7_CLANG_CXX}")
        set(CMAKE_C_COMPILER "${QB7_CLANG_C}")
    endif()
endif()

find_program(QB7_CCACHE ccache)

if(QB7_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    # Relative paths let two checkouts share hits. A precompiled header holds absolute ones, so it is never cached
    # itself, and the files that use it are keyed on the checksum that qb7_precompile() writes.
    set(CMAKE_CXX_COMPILER_LAUNCHER env
        "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_PCH_EXTSUM=1
        "CCACHE_SLOPPINESS=time_macros"
        "${QB7_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
