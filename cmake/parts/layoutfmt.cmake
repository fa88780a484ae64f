# Layout format: the AEFilter message schema, its generated message classes,
# the format version, the "aefpack" packer and the rules that pack authored
# text-format layouts into ".layout" and ".timeline" files at build time.
#
# The message classes are generated into the build tree on every build from
# the schema; they are never committed.

set(VU_AEFILTER_SCHEMA_DIR ${CMAKE_SOURCE_DIR}/tools/import/AEPlugIn/PlugIn/Export)
set(VU_AEFILTER_SCHEMA ${VU_AEFILTER_SCHEMA_DIR}/AEFilter.proto)
set(VU_AEFILTER_GEN_DIR ${CMAKE_BINARY_DIR}/generated/aefilter)
set(VU_AEFILTER_GEN_SOURCES
  ${VU_AEFILTER_GEN_DIR}/AEFilter.pb.cc
  ${VU_AEFILTER_GEN_DIR}/AEFilter.pb.h)

if(TARGET protobuf::protoc)
  set(VU_PROTOC protobuf::protoc)
else()
  set(VU_PROTOC ${Protobuf_PROTOC_EXECUTABLE})
endif()

add_custom_command(
  OUTPUT ${VU_AEFILTER_GEN_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VU_AEFILTER_GEN_DIR}
  COMMAND ${VU_PROTOC} --cpp_out=${VU_AEFILTER_GEN_DIR} -I ${VU_AEFILTER_SCHEMA_DIR} ${VU_AEFILTER_SCHEMA}
  DEPENDS ${VU_AEFILTER_SCHEMA}
  COMMENT "Generating the AEFilter message classes"
  VERBATIM)
add_custom_target(aefilter_schema DEPENDS ${VU_AEFILTER_GEN_SOURCES})
set_source_files_properties(${VU_AEFILTER_GEN_SOURCES} PROPERTIES GENERATED TRUE)

# The engine reads layout files through the generated classes.
target_sources(vuro_engine PRIVATE
  ${VU_AEFILTER_GEN_DIR}/AEFilter.pb.cc
  ${VU_AEFILTER_SCHEMA_DIR}/AEFilterVersion.cpp)
target_include_directories(vuro_engine PUBLIC ${VU_AEFILTER_GEN_DIR} ${VU_AEFILTER_SCHEMA_DIR})
add_dependencies(vuro_engine aefilter_schema)

# aefpack: protobuf text format in, framed ".layout" or ".timeline" out.
# It is a stand-alone build tool: it links the message classes, not the engine;
# their objects are the engine's own, so the generated code compiles once.
add_executable(aefpack
  ${CMAKE_SOURCE_DIR}/tools/aefpack/main.cpp
  ${CMAKE_SOURCE_DIR}/tools/aefpack/AEFPack.cpp
  "$<FILTER:$<TARGET_OBJECTS:vuro_engine>,INCLUDE,/AEFilter(\\.pb\\.cc|Version\\.cpp)\\.o$>")
target_include_directories(aefpack PRIVATE
  ${CMAKE_SOURCE_DIR}/tools/aefpack ${VU_AEFILTER_GEN_DIR} ${VU_AEFILTER_SCHEMA_DIR})
target_link_libraries(aefpack PRIVATE protobuf::libprotobuf)
add_dependencies(aefpack aefilter_schema vuro_engine)
set_target_properties(aefpack PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# vu_pack_layouts(TARGET <name> SOURCES <files...> OUTPUT_DIR <dir> [FONTS <names...>])
#
# Packs authored text-format sources into the binary files the engine loads:
# "<Name>.layout.txtpb" becomes "<OUTPUT_DIR>/<Name>.layout" and
# "<Name>.timeline.txtpb" becomes "<OUTPUT_DIR>/<Name>.timeline". A timeline is
# checked against the layout source of the same name beside it, when there is
# one. FONTS names fonts that the application registers itself, so that text
# layers may use them without a font source. The packed files live in the build
# tree only; <name> is a target that builds them all.
function(vu_pack_layouts)
  cmake_parse_arguments(ARG "" "TARGET;OUTPUT_DIR" "SOURCES;FONTS" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_OUTPUT_DIR)
    message(FATAL_ERROR "vu_pack_layouts needs TARGET and OUTPUT_DIR")
  endif()
  set(font_args)
  foreach(font IN LISTS ARG_FONTS)
    list(APPEND font_args --font ${font})
  endforeach()
  set(outputs)
  foreach(src IN LISTS ARG_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE)
    get_filename_component(name ${abs} NAME)
    if(NOT name MATCHES "^(.+)\\.(layout|timeline)\\.txtpb$")
      message(FATAL_ERROR "vu_pack_layouts: ${src} is neither a .layout.txtpb nor a .timeline.txtpb file")
    endif()
    set(base ${CMAKE_MATCH_1})
    set(kind ${CMAKE_MATCH_2})
    set(out ${ARG_OUTPUT_DIR}/${base}.${kind})
    set(deps ${abs} aefpack)
    if(kind STREQUAL "timeline")
      get_filename_component(dir ${abs} DIRECTORY)
      if(EXISTS ${dir}/${base}.layout.txtpb)
        list(APPEND deps ${dir}/${base}.layout.txtpb)
      endif()
    endif()
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_OUTPUT_DIR}
      COMMAND aefpack --quiet ${font_args} ${abs} ${out}
      DEPENDS ${deps}
      COMMENT "Packing ${base}.${kind}"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${outputs})
endfunction()

# vu_pack_test_layouts(<module> <output dir>): packs tests/data/<module>/ into
# the output folder before test_<module> is built.
function(vu_pack_test_layouts module output)
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/data/${module}/*.layout.txtpb
    ${CMAKE_SOURCE_DIR}/tests/data/${module}/*.timeline.txtpb)
  vu_pack_layouts(TARGET test_${module}_layouts SOURCES ${sources} OUTPUT_DIR ${output})
  add_dependencies(test_${module} test_${module}_layouts aefpack)
endfunction()

# Tests of the layout format: fixtures authored as text and packed by the same
# tool, plus the paths the tests need to run aefpack and protoc themselves.
if(TARGET test_import)
  vu_pack_test_layouts(import ${CMAKE_BINARY_DIR}/tests/data/import)
  get_target_property(VU_PROTOC_PATH protobuf::protoc IMPORTED_LOCATION)
  if(NOT VU_PROTOC_PATH)
    get_target_property(VU_PROTOC_PATH protobuf::protoc IMPORTED_LOCATION_RELEASE)
  endif()
  if(NOT VU_PROTOC_PATH)
    set(VU_PROTOC_PATH ${Protobuf_PROTOC_EXECUTABLE})
  endif()
  vu_test_path(aefpack_path "$<TARGET_FILE:aefpack>")
  vu_test_path(schema_dir ${VU_AEFILTER_SCHEMA_DIR})
  vu_test_path(data_dir ${CMAKE_SOURCE_DIR}/tests/data/import)
  vu_test_path(packed_dir ${CMAKE_BINARY_DIR}/tests/data/import)
  target_compile_definitions(test_import PRIVATE
    VU_TEST_AEFPACK="${aefpack_path}"
    VU_TEST_PROTOC="${VU_PROTOC_PATH}"
    VU_TEST_AEFILTER_SCHEMA_DIR="${schema_dir}"
    VU_TEST_IMPORT_DATA_DIR="${data_dir}"
    VU_TEST_IMPORT_PACKED_DIR="${packed_dir}")
  # The layouts guide's example (docs/examples/layouts), packed and loaded by
  # one test as a reader would; only that file sees its folder and the fonts'.
  vu_test_path(guide_dir ${CMAKE_SOURCE_DIR}/docs/examples/layouts)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/tests/import/LayoutsGuideExampleTest.cpp TARGET_DIRECTORY test_import
    APPEND PROPERTY COMPILE_DEFINITIONS
    VU_TEST_LAYOUTS_GUIDE_DIR="${guide_dir}" VU_TEST_FONT_DIR="${VU_TEST_FONT_DIR}")
endif()

# The player tests load the preview popup's templates packed by the same tool.
if(TARGET test_player)
  vu_pack_test_layouts(player ${CMAKE_BINARY_DIR}/tests/data/player/layout/default)
  vu_test_path(player_dir ${CMAKE_BINARY_DIR}/tests/data/player)
  target_compile_definitions(test_player PRIVATE VU_TEST_PLAYER_ASSETS_DIR="${player_dir}/")
endif()
