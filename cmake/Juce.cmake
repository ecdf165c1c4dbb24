# qb7_juce: JUCE's modules, compiled once for every program and test.

set(JUCE_SOURCE_DIR "$ENV{JUCE_SOURCE_DIR}" CACHE PATH "A JUCE 8 source tree")
set(juce_tree "${JUCE_SOURCE_DIR}")

if(NOT juce_tree)
    find_package(JUCE 8 CONFIG QUIET)

    if(DEFINED ENV{XDG_CACHE_HOME})
        set(juce_tree "$ENV{XDG_CACHE_HOME}/qb7-edit/juce")
    else()
        set(juce_tree "$ENV{HOME}/.cache/qb7-edit/juce")
    endif()
endif()

if(NOT JUCE_FOUND)
    if(NOT EXISTS "${juce_tree}/modules/juce_core")
        message(FATAL_ERROR "JUCE 8 was not found. Run scripts/setup, or set JUCE_SOURCE_DIR.")
    endif()

    set(JUCE_MODULES_ONLY ON CACHE BOOL "" FORCE)
    add_subdirectory("${juce_tree}" juce EXCLUDE_FROM_ALL)
endif()

# The header that holds JUCE's version number.
get_target_property(juce_modules juce::juce_core INTERFACE_JUCE_MODULE_PATH)
file(SHA256 "${juce_modules}/juce_core/system/juce_StandardHeader.h" qb7_juce_checksum)

add_library(qb7_juce STATIC)

target_link_libraries(qb7_juce PRIVATE
    juce::juce_gui_extra juce::juce_audio_devices juce::juce_audio_formats juce::juce_cryptography juce::juce_dsp)

target_compile_definitions(qb7_juce PRIVATE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_JACK=0
    # Only the tests run a nested message loop, but they share this library.
    JUCE_MODAL_LOOPS_PERMITTED=1)

target_compile_options(qb7_juce PRIVATE -w)
target_compile_definitions(qb7_juce INTERFACE $<TARGET_PROPERTY:qb7_juce,COMPILE_DEFINITIONS>)
target_include_directories(qb7_juce SYSTEM INTERFACE $<TARGET_PROPERTY:qb7_juce,INCLUDE_DIRECTORIES>)

if(NOT APPLE)
    # Distributions strip JUCE's own copies of the image and compression libraries.
    pkg_check_modules(JUCE_SYSTEM REQUIRED IMPORTED_TARGET libcurl libpng libjpeg zlib)
    target_link_libraries(qb7_juce PUBLIC PkgConfig::JUCE_SYSTEM Threads::Threads)

    # JUCE's PNG and JPEG readers can't report a damaged picture through those libraries: its graphics module reaches
    # these calls through the files below instead.
    set(wrapped_calls png_set_error_fn png_set_read_fn jpeg_read_header jpeg_calc_output_dimensions jpeg_start_decompress
        jpeg_read_scanlines jpeg_finish_decompress)
    list(TRANSFORM wrapped_calls REPLACE "^(.+)$" "\\1=qb7_\\1")
    target_sources(qb7_juce PRIVATE cmake/JucePngErrors.cpp cmake/JuceJpegErrors.cpp)
    set_source_files_properties("${juce_modules}/juce_graphics/juce_graphics.cpp" PROPERTIES
        COMPILE_DEFINITIONS "${wrapped_calls}")
endif()
