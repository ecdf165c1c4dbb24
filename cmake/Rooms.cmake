# How folders become libraries and programs. Sources are globbed, so adding a file needs no change here.

set(qb7_empty_source "${CMAKE_BINARY_DIR}/empty.cpp")
file(CONFIGURE OUTPUT "${qb7_empty_source}" CONTENT "")

add_library(qb7_options INTERFACE)
target_include_directories(qb7_options INTERFACE "${CMAKE_SOURCE_DIR}/src")
target_compile_options(qb7_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
target_link_libraries(qb7_options INTERFACE qb7_juce)

# Each program of a sanitizer build, whoever adds it, gets the sanitizers' options (a library's copy would never be
# linked: the runtime already has a weak definition of each).
if(QB7_SANITIZERS)
    set(options_source "${CMAKE_SOURCE_DIR}/cmake/SanitizerOptions.cpp")
    target_sources(qb7_options INTERFACE $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${options_source}>)
    set_source_files_properties("${options_source}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON
                                COMPILE_DEFINITIONS "$<$<BOOL:${QB7_SYMBOLIZER}>:QB7_SYMBOLIZER=\"${QB7_SYMBOLIZER}\">")
endif()

# qb7_precompile(target headers...)
function(qb7_precompile target)
    target_precompile_headers(${target} PRIVATE ${ARGN})

    set(header "${CMAKE_SOURCE_DIR}/src/base/Juce.h")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${header}")
    file(SHA256 "${header}" checksum)

    foreach(suffix gch pch)
        file(CONFIGURE OUTPUT "CMakeFiles/${target}.dir/cmake_pch.hxx.${suffix}.sum"
             CONTENT "${checksum} ${qb7_juce_checksum} ${GTest_VERSION}")
    endforeach()
endfunction()

add_library(qb7_pch OBJECT "${qb7_empty_source}")
target_link_libraries(qb7_pch PRIVATE qb7_options)
qb7_precompile(qb7_pch <base/Juce.h>)

# qb7_add_library(name folder [LINKS ...]): every source below the folder but Main.cpp.
function(qb7_add_library name folder)
    cmake_parse_arguments(arg "" "" "LINKS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
    list(FILTER sources EXCLUDE REGEX "/Main\\.cpp$")
    add_library(${name} STATIC ${sources} "${qb7_empty_source}")
    target_link_libraries(${name} PUBLIC qb7_options ${arg_LINKS})
    target_precompile_headers(${name} REUSE_FROM qb7_pch)
endfunction()

# qb7_add_room(path [LINKS ...]): src/<path> as qb7_<last name>, with the tests in tests/<path>.
function(qb7_add_room path)
    cmake_path(GET path FILENAME name)
    qb7_add_library(qb7_${name} src/${path} ${ARGN})

    if(QB7_BUILD_TESTS)
        qb7_add_tests(${path} LINKS qb7_${name})
    endif()
endfunction()

function(qb7_add_program name main)
    cmake_parse_arguments(arg "" "" "LINKS" ${ARGN})
    file(GLOB source CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${main}")

    if(source)
        add_executable(${name} ${source})
        target_link_libraries(${name} PRIVATE ${arg_LINKS})
        target_precompile_headers(${name} REUSE_FROM qb7_pch)
    endif()
endfunction()
