# The geometry batch's built-in font: "geomfont" renders the code page 437
# glyphs of DejaVu Sans Mono (found by fonts.cmake) into a 288 x 128 PNG at
# build time and writes it as a source file of bytes into the build tree,
# which the engine embeds. Nothing generated is committed.

add_executable(geomfont ${CMAKE_SOURCE_DIR}/tools/geomfont/main.cpp)
target_link_libraries(geomfont PRIVATE Freetype::Freetype PNG::PNG)
set_target_properties(geomfont PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(VU_GEOMFONT_GEN_DIR ${CMAKE_BINARY_DIR}/generated/geomfont)
set(VU_GEOMFONT_SOURCE ${VU_GEOMFONT_GEN_DIR}/VuGeometryBatchFontData.cpp)
add_custom_command(
  OUTPUT ${VU_GEOMFONT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VU_GEOMFONT_GEN_DIR}
  COMMAND geomfont ${VU_FONT_FILE_DejaVuSansMono_ttf} ${VU_GEOMFONT_SOURCE}
  DEPENDS geomfont ${VU_FONT_FILE_DejaVuSansMono_ttf}
  COMMENT "Rendering the geometry batch font"
  VERBATIM)
add_custom_target(geomfont_data DEPENDS ${VU_GEOMFONT_SOURCE})
set_source_files_properties(${VU_GEOMFONT_SOURCE} PROPERTIES GENERATED TRUE)
target_sources(vuro_engine PRIVATE ${VU_GEOMFONT_SOURCE})
add_dependencies(vuro_engine geomfont_data)
