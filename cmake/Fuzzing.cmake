# fuzz_readers, for scripts/fuzz. The readers are compiled into it again, with the coverage that guides libFuzzer.

if(QB7_SANITIZERS MATCHES "address" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    file(GLOB readers CONFIGURE_DEPENDS
        src/base/ByteReader.cpp src/base/Text.cpp src/device/protocol/*.cpp src/formats/*.cpp src/model/ColorAssignmentFile.cpp
        src/device/link/ports/MidiStreamParser.cpp src/device/ops/DefinitionCacheFile.cpp src/device/ops/PresetImport.cpp
        src/updates/feeds/*.cpp src/updates/editor/InstallerPackage.cpp src/sharing/service/SharingProtocol.cpp)

    add_executable(fuzz_readers EXCLUDE_FROM_ALL tests/fuzz/Main.cpp ${readers})
    target_include_directories(fuzz_readers PRIVATE tests standins)
    target_link_libraries(fuzz_readers PRIVATE qb7_updates qb7_sharing qb7_services)
    qb7_precompile(fuzz_readers <base/Juce.h>)
    target_compile_options(fuzz_readers PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_readers PRIVATE -fsanitize=fuzzer)
endif()
