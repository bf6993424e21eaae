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
