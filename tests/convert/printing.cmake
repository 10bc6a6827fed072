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
