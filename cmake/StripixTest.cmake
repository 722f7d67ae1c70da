# stripix_add_test(<name> SOURCES ... LIBS ...): one GoogleTest binary per library.
function(stripix_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    STRIPIX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    STRIPIX_DATA_DIR="${STRIPIX_DATA_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
                       ENVIRONMENT "${STRIPIX_TEST_ENVIRONMENT}")
endfunction()
