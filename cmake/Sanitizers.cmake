# Applied to every target of the build so that the library, the tests and the
# instrumented runtime agree.
if(LUMSTYLEMODEL_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
elseif(LUMSTYLEMODEL_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT LUMSTYLEMODEL_SANITIZE STREQUAL "")
  message(FATAL_ERROR "LUMSTYLEMODEL_SANITIZE must be empty, address or thread")
endif()

# Fuzz builds give libFuzzer coverage of the library's own code, not only of
# the fuzz targets: every object is built with the coverage instrumentation,
# and the fuzz targets link the fuzzer runtime itself (fuzz/CMakeLists.txt).
if(LUMSTYLEMODEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LUMSTYLEMODEL_FUZZ needs clang (use the fuzz preset)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
