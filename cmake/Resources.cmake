# Builds both skin archives from resources/ and embeds them as the library qb7_resources.
# Only one generated file depends on them, so changing a section or a drawing just relinks.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(QB7_RSVG_CONVERT rsvg-convert REQUIRED)
find_path(QB7_FONT_DIR RobotoCondensed-Regular.ttf
    PATHS /usr/share/fonts/truetype/roboto/unhinted "$ENV{HOME}/Library/Fonts" /Library/Fonts
    DOC "The folder that holds Roboto and Roboto Condensed" REQUIRED)

set(resources_dir "${PROJECT_SOURCE_DIR}/resources")
set(resources_out "${PROJECT_BINARY_DIR}/resources")
file(GLOB_RECURSE resource_sources CONFIGURE_DEPENDS "${resources_dir}/*")
list(FILTER resource_sources EXCLUDE REGEX "__pycache__")

# Rewritten when the list changes, so that removing a source rebuilds the archives too.
file(CONFIGURE OUTPUT "${resources_out}/sources.txt" CONTENT "${resource_sources}" @ONLY)

add_custom_command(
    OUTPUT "${resources_out}/Archives.cpp"
    BYPRODUCTS "${resources_out}/editor.zip" "${resources_out}/tool.zip"
    COMMAND Python3::Interpreter -B "${resources_dir}/build_skins.py"
            --output "${resources_out}" --fonts "${QB7_FONT_DIR}" --rsvg-convert "${QB7_RSVG_CONVERT}"
    DEPENDS ${resource_sources} "${resources_out}/sources.txt"
    COMMENT "Building the skin archives"
    VERBATIM)

add_library(qb7_resources STATIC "${resources_out}/Archives.cpp")
