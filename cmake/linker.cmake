# mold links the sanitizer build's test programs several times faster than
# the system linker; used when installed (scripts/deps.sh installs it).
find_program(QV_MOLD mold)
if(QV_MOLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT QV_FUZZ)
  add_link_options(-fuse-ld=mold)
endif()
