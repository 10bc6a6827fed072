# The test build: address and undefined-behaviour sanitizers. Its optimisation
# is chosen by scripts/test.sh (-O1 with line tables: stack traces keep their
# file and line, and the build takes half the time of -O2 -g).
if(QV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
