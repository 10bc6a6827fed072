# Tests of the table conversion and the conversion run.
add_library(qv_convert_testing STATIC convert_fixture.cpp)
target_link_libraries(qv_convert_testing PUBLIC qv_convert qv_testing GTest::gtest)
qv_warnings(qv_convert_testing)

qv_test(qv_convert_test
  SOURCES
    table_convert_test.cpp
  DEPS qv_convert_testing)
