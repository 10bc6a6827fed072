# Damage the conversion meets: old tables damaged by nobody here (they
# convert what can be read, the run goes on) and a data drive that fills
# during the run (a private tmpfs).
qv_test(qv_convert_hostile_test
  SOURCES hostile_tables_test.cpp
  DEPS qv_convert_testing)

qv_test(qv_convert_full_disk_test
  SOURCES full_disk_test.cpp
  DEPS qv_convert_testing)
