# fuzz_readers, for scripts/fuzz. The readers are compiled into it again, with the coverage that guides libFuzzer.
# In the sanitizer build it is part of everything, and a short run of each target is one of the tests.

if(QB7_SANITIZERS MATCHES "address" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    file(GLOB targets CONFIGURE_DEPENDS tests/fuzz/*.cpp)
    file(GLOB readers CONFIGURE_DEPENDS
        src/base/ByteReader.cpp src/base/Files.cpp src/base/Json.cpp src/base/Text.cpp src/base/Xml.cpp
        src/device/protocol/*.cpp src/formats/*.cpp
        src/model/ColorAssignmentFile.cpp src/model/EffectManager.cpp src/model/GlobalConfiguration.cpp
        src/model/LanguageStrings.cpp src/model/ParamStringList.cpp src/model/layout/*.cpp
        src/skin/SkinManager.cpp src/skin/SkinValues.cpp src/editors/pages/LayoutDocuments.cpp
        src/device/link/SysExTransaction.cpp src/device/link/AnswerMatcher.cpp src/device/link/ports/MidiStreamParser.cpp
        src/device/ops/*.cpp src/device/ops/jobs/*.cpp src/device/ops/steps/*.cpp
        src/controls/dropdowns/ValueLists.cpp src/manager/slots/SaveJournal.cpp src/manager/slots/SlotImport.cpp
        src/manager/browser/BrowserWorkerThread.cpp
        src/updates/feeds/*.cpp src/updates/editor/InstallerPackage.cpp src/updates/tool/KorvaneBotSettings.cpp
        src/updates/tool/device/*.cpp src/updates/tool/firmware/FirmwarePackage.cpp
        src/sharing/service/SharingProtocol.cpp)

    add_executable(fuzz_readers ${targets} ${readers} tests/support/TestSupport.cpp)
    target_include_directories(fuzz_readers PRIVATE tests standins)
    target_link_libraries(fuzz_readers PRIVATE qb7_manager qb7_updates qb7_sharing qb7_services)
    qb7_precompile(fuzz_readers <base/Juce.h>)
    target_compile_options(fuzz_readers PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_readers PRIVATE -fsanitize=fuzzer)

    add_test(NAME fuzz.ShortRuns COMMAND scripts/fuzz --short "$<TARGET_FILE:fuzz_readers>"
             WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")
    set_tests_properties(fuzz.ShortRuns PROPERTIES LABELS fuzz TIMEOUT 300)
endif()
