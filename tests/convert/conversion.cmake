# Tests of the table conversion and the conversion run.
add_library(qv_convert_testing STATIC convert_fixture.cpp)
target_link_libraries(qv_convert_testing PUBLIC qv_convert qv_tables_testing qv_testing GTest::gtest)
qv_warnings(qv_convert_testing)

qv_test(qv_convert_test
  SOURCES
    table_convert_test.cpp
    finalize_test.cpp
    convert_dbf_test.cpp
  DEPS qv_convert_testing)

# xbtool convert runs as an administrator runs it.
qv_test(qv_convert_xbtool_test
  SOURCES xbtool_convert_test.cpp
  DEPS qv_convert_testing)
target_compile_definitions(qv_convert_xbtool_test PRIVATE XBTOOL_PATH="$<TARGET_FILE:xbtool>")
add_dependencies(qv_convert_xbtool_test xbtool)

# The whole conversion end to end on the built media and the sample old data.
qv_test(qv_convert_whole_test
  SOURCES whole_conversion_test.cpp ../install/install_fixture.cpp
  DEPS qv_app qv_install qv_mkmedia)
target_compile_definitions(qv_convert_whole_test PRIVATE QV_MEDIA_DIR="${PROJECT_SOURCE_DIR}/media")

# The same run through the Qt front end, offscreen, counting the dialogs
# that wait for a click.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
qv_test(qv_convert_qt_test
  SOURCES conversion_qt_test.cpp ../platform/gui/qt/lsan_suppressions.cpp
  DEPS qv_app qv_mkmedia Qt6::Widgets Qt6::Test)
target_compile_definitions(qv_convert_qt_test PRIVATE QV_SCREENSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}"
  QV_MEDIA_DIR="${PROJECT_SOURCE_DIR}/media")
