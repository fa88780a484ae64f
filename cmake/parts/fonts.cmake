# Text engine fixtures: the DejaVu fonts of the system (package fonts-dejavu-core).
# Their folder reaches the text tests and benchmarks as VU_TEST_FONT_DIR;
# no font is copied into the repository.
set(VU_DEJAVU_FONTS
  DejaVuSans.ttf DejaVuSans-Bold.ttf
  DejaVuSansMono.ttf DejaVuSansMono-Bold.ttf
  DejaVuSerif.ttf DejaVuSerif-Bold.ttf)
set(VU_FONT_SEARCH_PATHS
  /usr/share/fonts/truetype/dejavu /usr/share/fonts/TTF /usr/share/fonts/dejavu
  /usr/local/share/fonts /usr/share/fonts)

set(VU_TEST_FONT_DIR "")
foreach(font IN LISTS VU_DEJAVU_FONTS)
  string(MAKE_C_IDENTIFIER "VU_FONT_FILE_${font}" var)
  find_file(${var} ${font} PATHS ${VU_FONT_SEARCH_PATHS} PATH_SUFFIXES truetype/dejavu dejavu NO_DEFAULT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "Font ${font} not found: install fonts-dejavu-core")
  endif()
  get_filename_component(dir ${${var}} DIRECTORY)
  if(VU_TEST_FONT_DIR AND NOT dir STREQUAL VU_TEST_FONT_DIR)
    message(FATAL_ERROR "The DejaVu fonts lie in two folders: ${VU_TEST_FONT_DIR} and ${dir}")
  endif()
  set(VU_TEST_FONT_DIR ${dir})
endforeach()

foreach(target test_graphics test_framework test_scenetree test_utility test_view bench_graphics_TextBench
               bench_graphics_GlyphAtlasBench bench_graphics_ParagraphLayoutBench bench_graphics_TextLayoutBench
               bench_scenetree_TextNodeBench bench_scenetree_TextMeshBench bench_utility_MarkupParserBench
               bench_view_TextEditBench bench_view_ScrollingTextBench)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE VU_TEST_FONT_DIR="${VU_TEST_FONT_DIR}")
  endif()
endforeach()
