include(GoogleTest)

# kelvora_add_test(NAME [TOOL] SOURCES a.cpp b.cpp LIBS kelvora_dbf ...)
# One GoogleTest executable per tested unit; it links only the layer it tests and tests/support,
# so an upward include fails at link time (kelvora_check_test_layers proves it). TOOL declares a
# test of a tool's output (the set-up tool's shops): it may link the tool.
function(kelvora_add_test name)
    cmake_parse_arguments(ARG "TOOL" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_property(GLOBAL APPEND PROPERTY KELVORA_TEST_TARGETS ${name})
    set_target_properties(${name} PROPERTIES KELVORA_TOOL_TEST ${ARG_TOOL})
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
