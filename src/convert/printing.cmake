# Sources of the protocol, the field dictionary rebuild and the structure
# report, relative to src/convert.
set(QV_CONVERT_PRINTING_SOURCES
  print_jobs.cpp
  protocol.cpp
  data_dict.cpp
  structure_report.cpp
  table_steps.cpp
  printing_procedures.cpp)
