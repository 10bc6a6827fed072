# Sources of the table conversion and the conversion run, relative to
# src/convert. The table conversion and its log stand on the engine alone
# (xbtool convert links them too); the run and the routines on the product.
set(QV_CONVERT_TABLE_SOURCES
  field_convert.cpp
  field_plan.cpp
  table_convert.cpp
  conversion_log.cpp)
set(QV_CONVERT_CONVERSION_SOURCES
  convert_dbf.cpp
  consignment_key.cpp
  finalize.cpp
  finalize_pass.cpp
  finalize_refill_company.cpp
  finalize_fix_company.cpp
  finalize_items.cpp
  finalize_bags.cpp
  finalize_verify.cpp
  finalize_company_list.cpp
  conversion.cpp
  conversion_check.cpp
  conversion_progress.cpp
  conversion_procedures.cpp)
