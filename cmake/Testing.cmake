# The stand-ins, the test support library, and the rules for tests and benchmarks.

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
include(GoogleTest)

qb7_add_library(qb7_simulator standins/simulator)
target_include_directories(qb7_simulator PUBLIC standins)
qb7_add_program(qb7-simulator standins/simulator/Main.cpp LINKS qb7_simulator)

qb7_add_library(qb7_services standins/services LINKS qb7_simulator)
target_link_libraries(qb7_services PRIVATE PkgConfig::HTTPLIB)
qb7_add_program(qb7-services standins/services/Main.cpp LINKS qb7_services)

add_library(qb7_test_support STATIC tests/support/TestSupport.cpp)
target_include_directories(qb7_test_support PUBLIC tests standins)
target_link_libraries(qb7_test_support PUBLIC qb7_base GTest::gtest GTest::gmock)
qb7_precompile(qb7_test_support <base/Juce.h> <gtest/gtest.h> <gmock/gmock.h>)

# Test code is long and runs once, so optimising it costs more time than it saves.
target_compile_options(qb7_test_support PUBLIC -O0)

add_library(qb7_test_main OBJECT tests/support/Main.cpp)
target_link_libraries(qb7_test_main PUBLIC qb7_test_support)
target_precompile_headers(qb7_test_main REUSE_FROM qb7_test_support)

# qb7_add_tests(path [LINKS ...]): tests/<path> as <last name>_tests, under the ctest label <last name>.
function(qb7_add_tests path)
    cmake_parse_arguments(arg "" "" "LINKS" ${ARGN})
    cmake_path(GET path FILENAME name)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${path}/*.cpp")

    if(NOT sources)
        return()
    endif()

    add_executable(${name}_tests ${sources})
    target_link_libraries(${name}_tests PRIVATE qb7_test_main ${arg_LINKS})
    target_precompile_headers(${name}_tests REUSE_FROM qb7_test_support)

    if(name MATCHES "^(base|services|updates|sharing|mainwindow|app|journeys)$")
        target_link_libraries(${name}_tests PRIVATE qb7_services)
    elseif(NOT name MATCHES "^(protocol|formats|model|skin|widgets)$")
        target_link_libraries(${name}_tests PRIVATE qb7_simulator)
    endif()

    # The dialogs' tests look at how the window system stacks their windows.
    if(name STREQUAL "widgets")
        find_package(X11)
        target_link_libraries(${name}_tests PRIVATE $<TARGET_NAME_IF_EXISTS:X11::X11>)
    endif()

    # Windows of tests that run side by side would take the focus from each other, so each gets a display of its own.
    if(NOT APPLE AND NOT name MATCHES "^(base|protocol|formats|model|link|ops|simulator|services)$")
        set_target_properties(${name}_tests PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/scripts/with-display")
    endif()

    gtest_discover_tests(${name}_tests
        TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        PROPERTIES LABELS ${name} TIMEOUT 300)
endfunction()

# Each bench/<name>.cpp is a program bench_<name> with its own main(), built by the target "benchmarks".
# Its line "// Links: qb7_x qb7_y" names the libraries that it needs.
function(qb7_add_benchmarks)
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
    add_custom_target(benchmarks)

    foreach(source IN LISTS sources)
        cmake_path(GET source STEM name)
        file(STRINGS "${source}" line REGEX "^// Links:" LIMIT_COUNT 1)
        string(REGEX MATCHALL "qb7_[a-z]+" libraries "${line}")

        if(NOT libraries)
            set(libraries qb7_app qb7_services)
        endif()

        add_executable(bench_${name} EXCLUDE_FROM_ALL "${source}" tests/support/TestSupport.cpp)
        target_include_directories(bench_${name} PRIVATE tests standins)
        target_link_libraries(bench_${name} PRIVATE ${libraries} qb7_base benchmark::benchmark GTest::gtest)
        target_precompile_headers(bench_${name} REUSE_FROM qb7_pch)
        add_dependencies(benchmarks bench_${name})
    endforeach()

    # It watches the screen, to see a window of another process appear.
    find_package(X11)
    target_link_libraries(bench_startup PRIVATE $<TARGET_NAME_IF_EXISTS:X11::X11>)
endfunction()

qb7_add_tests(simulator)
qb7_add_tests(services)

# A sanitizer build's reports can be read: a deliberate fault is reported with its lines and a status of its own.
if(QB7_SANITIZERS)
    add_executable(sanitizer_report tests/support/SanitizerReport.cpp)
    target_link_libraries(sanitizer_report PRIVATE qb7_options)
    add_test(NAME support.SanitizerReportsNameTheirLines
             COMMAND tests/support/sanitizer-report "$<TARGET_FILE:sanitizer_report>"
             WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")
    set_tests_properties(support.SanitizerReportsNameTheirLines PROPERTIES LABELS support TIMEOUT 60)
endif()
