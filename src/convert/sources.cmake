# The data converter's sources: table conversion by field name and its log
# (also used by xbtool), the conversion run and the whole conversion.
set(QV_CONVERT_DATA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/field_convert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/field_plan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_convert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversion_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_dbf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/consignment_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/finalize.cpp
  ${CMAKE_CURRENT_LIST_DIR}/finalize_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/finalize_company.cpp
  ${CMAKE_CURRENT_LIST_DIR}/finalize_fixes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/finalize_items.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/procedures.cpp)
