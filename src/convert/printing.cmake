# Sources of the protocol, the field dictionary rebuild and the structure
# report, relative to src/convert.
set(QV_CONVERT_PRINTING_SOURCES
  printing_procedures.cpp)
