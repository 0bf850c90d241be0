include(GoogleTest)

# kelvora_add_test(NAME SOURCES a.cpp b.cpp LIBS kelvora_dbf ...)
# One GoogleTest executable per tested unit; it links only the layer it tests and tests/support,
# so an upward include fails at link time.
function(kelvora_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE kelvora_options GTest::gtest GTest::gtest_main ${ARG_LIBS}
        kelvora_test_support)
    target_compile_definitions(${name} PRIVATE
        KELVORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        KELVORA_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        KELVORA_TEST_BINARY="$<TARGET_FILE:${name}>")
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${ARG_PROPERTIES})
endfunction()
