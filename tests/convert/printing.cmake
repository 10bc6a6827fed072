# Tests of the protocol, the field dictionary rebuild and the structure
# report, headless on the built media, on the message routine's workstation.
qv_test(qv_convert_printing_test
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/shell/messages/message_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/printing_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/protocol_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/data_dict_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/structure_report_test.cpp
  DEPS qv_convert qv_shell qv_gui_script qv_mkmedia)
target_include_directories(qv_convert_printing_test PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/shell/messages)
target_compile_definitions(qv_convert_printing_test PRIVATE
  QV_MEDIA_DIR="${PROJECT_SOURCE_DIR}/media")

# The same, printed to PDF by the Qt front end offscreen.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
qv_test(qv_convert_printing_qt_test
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/shell/messages/message_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/printing_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/printing_qt_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/gui/qt/lsan_suppressions.cpp
  DEPS qv_convert qv_shell qv_gui_script qv_gui_qt qv_mkmedia Qt6::Widgets)
target_include_directories(qv_convert_printing_qt_test PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/shell/messages)
target_compile_definitions(qv_convert_printing_qt_test PRIVATE
  QV_MEDIA_DIR="${PROJECT_SOURCE_DIR}/media" QV_SCREENSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
