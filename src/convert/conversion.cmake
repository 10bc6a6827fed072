# Sources of the table conversion and the conversion run, relative to
# src/convert.
set(QV_CONVERT_CONVERSION_SOURCES
  conversion_procedures.cpp)
