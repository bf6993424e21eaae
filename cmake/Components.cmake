# Components: each source folder is an object library with declared
# dependencies. The objects link into one shared library (lumstylemodel unless
# a component names another); the declarations also feed the layering check
# (scripts/check_layers.py, run by ctest), which fails when a file includes a
# header of a component its own component does not depend on.
#
#   lumstylemodel_component(style/cascade
#     SOURCES        Attribute.cpp Cascade.cpp ...        (relative to the folder)
#     PUBLIC_HEADERS Attribute.h Cascade.h ...            (relative to include/lumstylemodel)
#     DEPENDS        foundation core)
#
# A component may build into a shared library of its own (LIBRARY); create
# that library before the call:
#
#   add_library(lumstylemodel_io SHARED)
#   lumstylemodel_component(io LIBRARY lumstylemodel_io SOURCES ... DEPENDS ...)
#
# Private headers live beside their sources and are included by their path
# from the repository root ("style/cascade/ElementTree.h").

set_property(GLOBAL PROPERTY LUMSTYLEMODEL_COMPONENTS "")

# The object library of a component: lumstylemodel_<folder with _ for />_objects
# (so a component may build into a library named after itself, as io does).
function(lumstylemodel_component_target name out)
  string(REPLACE "/" "_" flat "${name}")
  set(${out} lumstylemodel_${flat}_objects PARENT_SCOPE)
endfunction()

# Records a component of the current folder for the manifest.
function(lumstylemodel_record_component name public_only depends headers)
  lumstylemodel_component_target(${name} target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY LUMSTYLEMODEL_COMPONENTS ${name})
  set_property(GLOBAL PROPERTY LUMSTYLEMODEL_COMPONENT_FOLDER_${target} "${folder}")
  set_property(GLOBAL PROPERTY LUMSTYLEMODEL_COMPONENT_DEPENDS_${target} "${depends}")
  set_property(GLOBAL PROPERTY LUMSTYLEMODEL_COMPONENT_HEADERS_${target} "${headers}")
  set_property(GLOBAL PROPERTY LUMSTYLEMODEL_COMPONENT_PUBLIC_ONLY_${target} ${public_only})
endfunction()

function(lumstylemodel_component name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LIBRARY" "SOURCES;PUBLIC_HEADERS;DEPENDS;LINK")
  if(NOT arg_LIBRARY)
    set(arg_LIBRARY lumstylemodel)
  endif()
  lumstylemodel_component_target(${name} target)
  set(headers "")
  foreach(header IN LISTS arg_PUBLIC_HEADERS)
    list(APPEND headers ${PROJECT_SOURCE_DIR}/include/lumstylemodel/${header})
  endforeach()
  add_library(${target} OBJECT ${arg_SOURCES} ${headers})
  target_include_directories(${target}
    PUBLIC ${PROJECT_SOURCE_DIR}/include
    PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE LUMSTYLEMODEL_BUILDING)
  target_link_libraries(${target} PUBLIC Boost::headers ${arg_LINK})
  foreach(dependency IN LISTS arg_DEPENDS)
    lumstylemodel_component_target(${dependency} dependency_target)
    if(NOT TARGET ${dependency_target})
      message(FATAL_ERROR "component ${name} depends on ${dependency}, which is not declared before it")
    endif()
    target_link_libraries(${target} PUBLIC ${dependency_target})
  endforeach()
  lumstylemodel_set_warnings(${target})
  # With LUMSTYLEMODEL_UNITY_BUILD (the run and clang-release presets) a
  # component's sources compile as batches, so the names of their anonymous
  # namespaces must differ between the files of a component: share a constant
  # through a header rather than define it twice.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${LUMSTYLEMODEL_UNITY_BUILD})
  # g++ takes each source of a batch for a header and then warns of every
  # private Impl that holds a type of its file's anonymous namespace; the
  # file-by-file presets keep that warning where it means something.
  if(LUMSTYLEMODEL_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  # A product and a sum stay two roundings whatever -march the library is
  # built with: colours and positions must not change with the build flags.
  target_compile_options(${target} PRIVATE -ffp-contract=off)
  target_sources(${arg_LIBRARY} PRIVATE $<TARGET_OBJECTS:${target}>)
  # Link requirements of the objects (xxHash and the like) go to the library.
  if(arg_LINK)
    target_link_libraries(${arg_LIBRARY} PRIVATE ${arg_LINK})
  endif()

  lumstylemodel_record_component(${name} FALSE "${arg_DEPENDS}" "${arg_PUBLIC_HEADERS}")
endfunction()

# A folder of programs (tools, examples) that may include only the public
# headers of the components it names, never their private headers.
function(lumstylemodel_public_client name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS")
  lumstylemodel_record_component(${name} TRUE "${arg_DEPENDS}" "")
endfunction()

# Writes the declared components as JSON for the layering check.
function(lumstylemodel_write_component_manifest path)
  get_property(components GLOBAL PROPERTY LUMSTYLEMODEL_COMPONENTS)
  set(json "{\n  \"components\": [")
  set(separator "")
  foreach(name IN LISTS components)
    lumstylemodel_component_target(${name} target)
    get_property(folder GLOBAL PROPERTY LUMSTYLEMODEL_COMPONENT_FOLDER_${target})
    get_property(depends GLOBAL PROPERTY LUMSTYLEMODEL_COMPONENT_DEPENDS_${target})
    get_property(headers GLOBAL PROPERTY LUMSTYLEMODEL_COMPONENT_HEADERS_${target})
    get_property(public_only GLOBAL PROPERTY LUMSTYLEMODEL_COMPONENT_PUBLIC_ONLY_${target})
    list(TRANSFORM depends PREPEND "\"")
    list(TRANSFORM depends APPEND "\"")
    list(JOIN depends ", " depends)
    list(TRANSFORM headers PREPEND "\"")
    list(TRANSFORM headers APPEND "\"")
    list(JOIN headers ", " headers)
    if(public_only)
      set(public_only true)
    else()
      set(public_only false)
    endif()
    string(APPEND json "${separator}\n    {\"name\": \"${name}\", \"folder\": \"${folder}\", \"public_only\": ${public_only},\n     \"depends\": [${depends}],\n     \"public_headers\": [${headers}]}")
    set(separator ",")
  endforeach()
  string(APPEND json "\n  ]\n}\n")
  file(WRITE ${path} "${json}")
endfunction()
