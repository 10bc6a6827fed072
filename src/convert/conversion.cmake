# Sources of the table conversion and the conversion run, relative to
# src/convert. Table conversion and its log (also used by xbtool) first.
set(QV_CONVERT_CONVERSION_SOURCES
  field_convert.cpp
  field_plan.cpp
  table_convert.cpp
  conversion_log.cpp
  convert_dbf.cpp
  consignment_key.cpp
  finalize.cpp
  finalize_tables.cpp
  finalize_company.cpp
  finalize_fixes.cpp
  finalize_items.cpp
  conversion.cpp
  conversion_procedures.cpp)
