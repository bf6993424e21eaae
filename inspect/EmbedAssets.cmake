# Writes OUTPUT, a C++ file defining lumstylemodel::inspect::detail::GetAssets():
# each file of ASSETS (a list of paths) as a raw string literal with its name
# and media type.
set(delimiter "lumstyle_asset")
set(body "")
foreach(path IN LISTS ASSETS)
  file(READ ${path} content)
  string(FIND "${content}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${path} contains the raw string delimiter )${delimiter}\"")
  endif()
  get_filename_component(name ${path} NAME)
  get_filename_component(extension ${path} LAST_EXT)
  if(extension STREQUAL ".html")
    set(type "text/html; charset=utf-8")
  elseif(extension STREQUAL ".css")
    set(type "text/css; charset=utf-8")
  elseif(extension STREQUAL ".js")
    set(type "text/javascript; charset=utf-8")
  else()
    message(FATAL_ERROR "${path}: no media type for ${extension}")
  endif()
  string(APPEND body "    {\"/${name}\", \"${type}\", R\"${delimiter}(${content})${delimiter}\"},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Generated from inspect/assets by inspect/EmbedAssets.cmake; do not edit.
#include \"inspect/Assets.h\"

namespace lumstylemodel::inspect::detail {

std::span<Asset const> GetAssets() {
  static Asset const assets[] = {
${body}  };
  return assets;
}

} // namespace lumstylemodel::inspect::detail
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
